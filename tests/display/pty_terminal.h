// SPDX-License-Identifier: MIT
// A fixture for the terminal image presenter on a pty: standard input and output go to
// the pty's terminal side while a step of a test runs, and a reader thread on the other
// side plays the terminal, keeping what it hears and answering the presenter's probe.
#pragma once

#include <pty.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/display/image_presenter.h"
#include "tests/display/encoder_frames.h"

class PtyTerminalTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The terminal's window size (rows, columns, pixels across, pixels down), its image
  // protocol, and what it answers to the probe, given everything it heard up to it.
  virtual winsize WindowSize() const = 0;
  virtual ImageProtocol Protocol() const = 0;
  virtual std::string ProbeReply(const std::string& heard) = 0;

  const Presenter& presenter();
  // Hands the presenter the frame as the library does: what changed in the rows drawn.
  void PresentRows(int first, int last);
  // Opens the presenter and shows the frame: the first whole frame.
  void OpenAndShow();

  // Runs step with standard input and output on the pty, then waits until the terminal
  // side has read everything: a mark written after the step has come through (and is
  // taken out again).
  void OnPty(const std::function<void()>& step);
  // What the terminal received since the last call.
  std::string TakeHeard();

  OwnedFrame frame_;
  int master_ = -1;
  int slave_ = -1;
  std::atomic<bool> answerLate_{false};      // the terminal answers once Open returned
  std::atomic<bool> openReturned_{false};

 private:
  void ReadTerminal();
  void Answer(bool& answered);

  int savedInput_ = -1;
  int savedOutput_ = -1;
  std::thread reader_;
  std::mutex mutex_;
  std::condition_variable heardMore_;
  std::string heard_;
  std::string savedTerm_;
  std::atomic<bool> stop_{false};
};
