// A terminal session in tmux whose shell will run the program, with the terminal's
// settings and screen modes as they were before the program started, for comparing
// after it ended.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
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
  // Keys are sent once the settings changed, or after a short while if they never do.
  void SettleAtPrompt() {
    for (int tries = 0; tries < 10 && PaneTerminalSettings(Session) == Before; ++tries) {
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
  }

  TmuxSession Session;
  std::string Before;          // the terminal's settings before the program started
  std::string ModesBefore;     // and its screen modes
  std::string Screen;          // the last capture of the pane
};
