// SPDX-License-Identifier: MIT
// The pty fixture of the terminal presenter tests: the pty and its reader thread, the
// environment that makes any test machine's terminal one that may be asked, and the
// console set up on the pty and restored again.
#include "tests/display/pty_terminal.h"

#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/console/console.h"
#include "platform/graph/library.h"

namespace {

constexpr std::string_view ReadMark = "\x1b]talvir-read-mark\x07";   // no presenter writes it

}  // namespace

void PtyTerminalTest::SetUp() {
  winsize size = WindowSize();
  ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, &size), 0);
  savedInput_ = dup(STDIN_FILENO);
  savedOutput_ = dup(STDOUT_FILENO);
  reader_ = std::thread([this] { ReadTerminal(); });
  std::string error;
  ASSERT_TRUE(LoadGoldenFrame(GoldenScreens[0], frame_, error)) << error;
  ForgetTerminalAnswers();
  const char* term = std::getenv("TERM");
  savedTerm_ = term ? term : "";
  setenv("TERM", "xterm", 1);       // a terminal that may be asked, wherever the test runs
  unsetenv("TMUX");
  unsetenv("STY");
  OnPty([] { InitConsole(); });
}

void PtyTerminalTest::TearDown() {
  OnPty([this] { presenter().Close(); });
  OnPty([] { RestoreConsole(); });
  InitConsole();
  stop_ = true;
  if (reader_.joinable()) reader_.join();
  if (savedTerm_.empty()) unsetenv("TERM");
  else setenv("TERM", savedTerm_.c_str(), 1);
  close(savedInput_);
  close(savedOutput_);
  close(master_);
  close(slave_);
}

const Presenter& PtyTerminalTest::presenter() {
  WantTerminalProtocol(Protocol());
  return TerminalImagePresenter;
}

void PtyTerminalTest::PresentRows(int first, int last) {
  const FrameView view = frame_.View();
  presenter().Present(view, TakeFrameChanges(view, {first, last, 0, view.Width - 1}));
}

void PtyTerminalTest::OpenAndShow() {
  bool opened = false;
  OnPty([&] {
    opened = presenter().Open();
    presenter().SetMode(640, 480, 4, 3);
    PresentRows(0, 479);
    presenter().Show();
  });
  ASSERT_TRUE(opened);
}

void PtyTerminalTest::OnPty(const std::function<void()>& step) {
  std::fflush(stdout);
  dup2(slave_, STDIN_FILENO);
  dup2(slave_, STDOUT_FILENO);
  step();
  dup2(savedInput_, STDIN_FILENO);
  dup2(savedOutput_, STDOUT_FILENO);
  ASSERT_EQ(write(slave_, ReadMark.data(), ReadMark.size()),
            static_cast<ssize_t>(ReadMark.size()));
  std::unique_lock<std::mutex> lock(mutex_);
  const bool through = heardMore_.wait_for(lock, std::chrono::seconds(60), [this] {
    return heard_.find(ReadMark) != std::string::npos;
  });
  ASSERT_TRUE(through) << "the terminal side never read what the step wrote";
  heard_.erase(heard_.find(ReadMark), ReadMark.size());
}

std::string PtyTerminalTest::TakeHeard() {
  std::lock_guard<std::mutex> lock(mutex_);
  return std::exchange(heard_, std::string());
}

// Keeps what the terminal side hears; the probe (a request for the device attributes)
// is answered at once, or once Open has returned where the terminal answers late.
void PtyTerminalTest::ReadTerminal() {
  bool answered = false;
  bool asked = false;
  while (!stop_) {
    if (asked && !answered && openReturned_) {
      std::lock_guard<std::mutex> lock(mutex_);
      Answer(answered);
    }
    pollfd watched{master_, POLLIN, 0};
    if (poll(&watched, 1, 20) <= 0) continue;
    char buffer[65536];
    const ssize_t got = read(master_, buffer, sizeof buffer);
    if (got <= 0) return;
    std::lock_guard<std::mutex> lock(mutex_);
    heard_.append(buffer, static_cast<size_t>(got));
    heardMore_.notify_all();
    if (answered || heard_.find("\x1b[c") == std::string::npos) continue;
    asked = true;
    if (!answerLate_) Answer(answered);
  }
}

// Writes the reply to the probe and forgets the probe: what the tests look at is what
// the presenter writes after it.
void PtyTerminalTest::Answer(bool& answered) {
  const std::string reply = ProbeReply(heard_);
  [[maybe_unused]] ssize_t written = write(master_, reply.data(), reply.size());
  answered = true;
  heard_.clear();
}
