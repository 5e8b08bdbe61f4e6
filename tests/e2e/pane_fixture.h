// SPDX-License-Identifier: MIT
// A terminal session in tmux whose shell will run the program, with the terminal's
// settings and screen modes as they were before the program started, for comparing
// after it ended.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "support/process.h"

class PaneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(StartProgramShell(Session, TALVIR_PROGRAM)) << CapturePane(Session);
    Before = PaneTerminalSettings(Session);
    ModesBefore = PaneModes(Session);
  }

  void TearDown() override { StopTmux(Session); }

  // A prompt is on the screen; the program sets its terminal mode just after writing it.
  // Keys are sent once the settings changed, at once when they never will (the program
  // has ended, or reads a pipe instead of the terminal), and after a generous limit at
  // the latest.
  void SettleAtPrompt() {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (!Settled() && std::chrono::steady_clock::now() < end) {
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
  }

  // Whether the program in the pane reads keys in its own terminal mode, or never will
  // from here: not running, stopped by the shell's job control, or reading a pipe.
  bool Settled() {
    const pid_t program = FindDescendant(Session.PanePid, "talvir");
    if (program < 0 || IsStopped(program)) return true;
    std::error_code error;
    const std::filesystem::path input = std::filesystem::read_symlink(
        "/proc/" + std::to_string(program) + "/fd/0", error);
    if (error || !input.string().starts_with("/dev/pts/")) return true;
    return PaneTerminalSettings(Session) != Before;
  }

  static bool IsStopped(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    std::getline(file, stat);
    const size_t name = stat.rfind(')');
    return name != std::string::npos && name + 2 < stat.size() && stat[name + 2] == 'T';
  }

  TmuxSession Session;
  std::string Before;          // the terminal's settings before the program started
  std::string ModesBefore;     // and its screen modes
  std::string Screen;          // the last capture of the pane
};
