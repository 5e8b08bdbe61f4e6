// SPDX-License-Identifier: MIT
// End-to-end: the real program when things go wrong around it: an output that cannot be
// written, signals while it waits for input, and the cost of waiting. None of these may
// hang; a terminal is always given back as it was.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <csignal>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "e2e/pane_fixture.h"
#include "support/dialogue_texts.h"
#include "support/process.h"

namespace {

using texts::FunctionPrompt;
using texts::PressKey;
using texts::Thanks;
using texts::ZoomPrompt;
constexpr std::string_view WriteFault = "Runtime error 101\n";

// The time the program is left waiting before its CPU time is looked at again.
constexpr auto IdleTime = std::chrono::milliseconds(1000);
// CPU time that a blocked wait may use in that second: a loop that polls without
// blocking uses the whole second.
constexpr double IdleCpuBound = 0.2;

enum WaitMoment : int { wmFunctionPrompt, wmZoomPrompt, wmFarewellKey };

const char* MomentName(WaitMoment moment) {
  switch (moment) {
    case wmFunctionPrompt: return "AtTheFunctionPrompt";
    case wmZoomPrompt: return "AtTheZoomPrompt";
    default: return "AtTheFarewellKey";
  }
}

ChildOptions ProgramOptions(std::vector<std::string> environment, ChildOutputKind output = coPipe) {
  ChildOptions options;
  options.Arguments = {TALVIR_PROGRAM};
  options.Environment = std::move(environment);
  options.OutputKind = output;
  return options;
}

// ---- Output that cannot be written ---------------------------------------------------

struct OutputCase {
  const char* Name;
  ChildOutputKind Output;
  bool ReaderGone;             // a pipe whose reader closed before the program wrote
  bool Graphics;               // with the dummy display, or none (the error message is the first write)
};

void PrintTo(const OutputCase& fault, std::ostream* out) { *out << fault.Name; }

const OutputCase OutputCases[] = {
    {"StandardOutputClosed", coClosed, false, true},
    {"StandardOutputClosedWithoutGraphics", coClosed, false, false},
    {"DeviceFull", coDeviceFull, false, true},
    {"ReaderGoneBeforeTheStart", coPipe, true, true},
    {"ReaderGoneWithoutGraphics", coPipe, true, false},
};

class OutputFault : public ::testing::TestWithParam<OutputCase> {
 protected:
  void TearDown() override { KillChild(Program); }
  Child Program;
};

// The first write fails: run-time error 101, and the farewell (whose own writes fail
// too) does not hang, since its key wait sees the end of the input.
TEST_P(OutputFault, EndsWithRunTimeError101) {
  const OutputCase& fault = GetParam();
  std::vector<std::string> environment =
      fault.Graphics ? EnvironmentWithDummyDisplay() : EnvironmentWithoutDisplay();
  ASSERT_TRUE(StartChild(Program, ProgramOptions(environment, fault.Output)));
  if (fault.ReaderGone) CloseOutputReader(Program);
  SendInput(Program, "(\n\n\n");
  CloseInput(Program);
  ChildResult result = FinishChild(Program, 10000);
  ASSERT_TRUE(result.Finished) << "hangs";
  EXPECT_EQ(result.ExitCode, 101) << "signal " << result.Signal << ", errors: " << result.Errors;
  EXPECT_NE(result.Errors.find(WriteFault), std::string::npos) << result.Errors;
}

INSTANTIATE_TEST_SUITE_P(Fault, OutputFault, ::testing::ValuesIn(OutputCases),
                         [](const auto& info) { return std::string(info.param.Name); });

class PipeFault : public ::testing::Test {
 protected:
  void TearDown() override { KillChild(Program); }

  // Starts the program on pipes and brings it to the given wait.
  void Reach(WaitMoment moment) {
    ASSERT_TRUE(StartChild(Program, ProgramOptions(EnvironmentWithDummyDisplay())));
    ASSERT_TRUE(WaitForText(Program, FunctionPrompt)) << Program.OutputText;
    if (moment == wmZoomPrompt) {
      ASSERT_TRUE(SendInput(Program, "(\n"));
      ASSERT_TRUE(WaitForText(Program, ZoomPrompt)) << Program.OutputText;
    } else if (moment == wmFarewellKey) {
      ASSERT_TRUE(SendInput(Program, "\n"));
      ASSERT_TRUE(WaitForText(Program, PressKey)) << Program.OutputText;
    }
  }

  Child Program;
};

// The reader goes away in the middle of the dialogue: the echo of the next answer fails.
TEST_F(PipeFault, ReaderGoneDuringTheDialogueEndsWith101) {
  Reach(wmFunctionPrompt);
  if (HasFatalFailure()) return;
  CloseOutputReader(Program);
  SendInput(Program, "(\n\n\n");
  CloseInput(Program);
  ChildResult result = FinishChild(Program, 10000);
  ASSERT_TRUE(result.Finished) << "hangs";
  EXPECT_EQ(result.ExitCode, 101) << "signal " << result.Signal << ", errors: " << result.Errors;
  EXPECT_NE(result.Errors.find(WriteFault), std::string::npos) << result.Errors;
}

// ---- A line that never ends -----------------------------------------------------------

// The peak of a live process's resident memory in kB (VmHWM in /proc); -1 if unknown.
long PeakMemoryKb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string field;
  long value = -1;
  while (status >> field) {
    if (field == "VmHWM:") status >> value;
  }
  return value;
}

// A function answer of the given bytes, letters in turn, sent in pieces of 1 MiB and then
// its line end; returns the program's peak memory at the zoom prompt that follows.
class LongLine : public PipeFault {
 protected:
  long PeakAfterAnswer(size_t bytes) {
    Reach(wmFunctionPrompt);
    if (HasFatalFailure()) return -1;
    std::string piece(std::min<size_t>(bytes, 1 << 20), ' ');
    for (size_t i = 0; i < piece.size(); ++i) piece[i] = static_cast<char>('a' + i % 26);
    for (size_t sent = 0; sent < bytes; sent += piece.size()) {
      EXPECT_TRUE(SendInput(Program, piece, 20000)) << "stopped reading after " << sent;
      if (HasFailure()) return -1;
    }
    EXPECT_TRUE(SendInput(Program, "\n"));
    EXPECT_TRUE(WaitForText(Program, ZoomPrompt, 1, 20000)) << Program.OutputText.substr(0, 1000);
    Kept = piece.substr(0, 255);
    return PeakMemoryKb(Program.Pid);
  }

  std::string Kept;   // the answer's first 255 characters
};

// Hundreds of megabytes on one line: the program reads on, keeps the first 255 characters
// and needs no more memory than for a short answer.
TEST_F(LongLine, KeepsTheFirst255CharactersInFlatMemory) {
  const long shortPeak = PeakAfterAnswer(20);
  KillChild(Program);
  Program = Child{};
  const long longPeak = PeakAfterAnswer(size_t{300} << 20);
  if (HasFailure()) return;
  ASSERT_GT(shortPeak, 0);
  EXPECT_LT(longPeak, shortPeak + 16 * 1024) << "peak kB with a short answer: " << shortPeak;
  const std::string echoed = std::string(FunctionPrompt) + Kept + "\n" + std::string(ZoomPrompt);
  EXPECT_NE(Program.OutputText.find(echoed), std::string::npos) << Program.OutputText.substr(0, 1000);
}

// ---- Signals while the program waits on a pipe ----------------------------------------

struct SignalCase {
  const char* Name;
  int Signal;
  WaitMoment Moment;
};

void PrintTo(const SignalCase& signal, std::ostream* out) { *out << signal.Name; }

const SignalCase EndingSignals[] = {
    {"TermAtTheFunctionPrompt", SIGTERM, wmFunctionPrompt},
    {"TermAtTheZoomPrompt", SIGTERM, wmZoomPrompt},
    {"TermAtTheFarewellKey", SIGTERM, wmFarewellKey},
    {"HupAtTheFunctionPrompt", SIGHUP, wmFunctionPrompt},
    {"HupAtTheZoomPrompt", SIGHUP, wmZoomPrompt},
};

class PipedSignal : public PipeFault, public ::testing::WithParamInterface<SignalCase> {};

// SIGTERM and SIGHUP end the program at once by that very signal, with its input still
// open: no farewell key wait holds it up.
TEST_P(PipedSignal, EndsTheProgramByThatSignal) {
  Reach(GetParam().Moment);
  if (HasFatalFailure()) return;
  ASSERT_EQ(kill(Program.Pid, GetParam().Signal), 0);
  ChildResult result = FinishChild(Program, 5000);
  ASSERT_TRUE(result.Finished) << "still running; output:\n" << result.Output;
  EXPECT_EQ(result.Signal, GetParam().Signal) << "exit code " << result.ExitCode;
}

INSTANTIATE_TEST_SUITE_P(Fault, PipedSignal, ::testing::ValuesIn(EndingSignals),
                         [](const auto& info) { return std::string(info.param.Name); });

class PipedBreak : public PipeFault, public ::testing::WithParamInterface<WaitMoment> {};

// The break key as a signal while a prompt waits on a pipe: acted on at once, without
// more input; the farewell is written and waits for its key; the exit code is 255.
TEST_P(PipedBreak, EndsWith255AfterTheFarewell) {
  Reach(GetParam());
  if (HasFatalFailure()) return;
  size_t before = Program.OutputText.size();
  ASSERT_EQ(kill(Program.Pid, SIGINT), 0);
  ASSERT_TRUE(WaitForText(Program, PressKey)) << "break not acted on while waiting:\n" << Program.OutputText;
  EXPECT_NE(Program.OutputText.find(Thanks, before), std::string::npos) << Program.OutputText;
  EXPECT_TRUE(Program.OutputText.ends_with("\n" + std::string(Thanks) + "\n" + std::string(PressKey)))
      << Program.OutputText;
  ASSERT_TRUE(SendInput(Program, "q"));
  ChildResult result = FinishChild(Program, 5000);
  ASSERT_TRUE(result.Finished) << "the farewell's key did not end it";
  EXPECT_EQ(result.ExitCode, 255) << "signal " << result.Signal;
  EXPECT_EQ(CountOf(result.Output, Thanks), 1) << result.Output;
}

INSTANTIATE_TEST_SUITE_P(Fault, PipedBreak, ::testing::Values(wmFunctionPrompt, wmZoomPrompt),
                         [](const auto& info) { return std::string(MomentName(info.param)); });

// ---- No busy waiting --------------------------------------------------------------------

double CpuWhileIdle(pid_t pid) {
  double start = ProcessCpuSeconds(pid);
  std::this_thread::sleep_for(IdleTime);
  double end = ProcessCpuSeconds(pid);
  return start < 0 || end < 0 ? -1 : end - start;
}

class PipedIdle : public PipeFault, public ::testing::WithParamInterface<WaitMoment> {};

TEST_P(PipedIdle, WaitingUsesNoCpu) {
  Reach(GetParam());
  if (HasFatalFailure()) return;
  double used = CpuWhileIdle(Program.Pid);
  ASSERT_GE(used, 0) << "no CPU time for " << Program.Pid;
  EXPECT_LT(used, IdleCpuBound) << "seconds of CPU in one second of waiting";
}

INSTANTIATE_TEST_SUITE_P(Fault, PipedIdle, ::testing::Values(wmFunctionPrompt, wmZoomPrompt, wmFarewellKey),
                         [](const auto& info) { return std::string(MomentName(info.param)); });

// ---- In a terminal ------------------------------------------------------------------------

using texts::ShownFunctionPrompt;
using texts::ShownZoomPrompt;

class TerminalFault : public PaneTest {
 protected:
  // Keys and signals go in once the program has its terminal mode, or after a while.
  bool WaitFor(std::string_view text) {
    if (!WaitForPaneText(Session, text, 1, Screen, 5000)) return false;
    SettleAtPrompt();
    return true;
  }

  // Starts the program from the shell and brings it to the given wait; Pid is its id.
  void Reach(WaitMoment moment) {
    ASSERT_TRUE(RunInShell(Session, "\"$TALVIR\"; echo \"exit=$?\""));
    ASSERT_TRUE(WaitFor(ShownFunctionPrompt)) << Screen;
    if (moment == wmZoomPrompt) {
      ASSERT_TRUE(PressSteps(Session, {"(", "{Enter}"}));
      ASSERT_TRUE(WaitFor(ShownZoomPrompt)) << Screen;
    } else if (moment == wmFarewellKey) {
      ASSERT_TRUE(PressSteps(Session, {"{Enter}"}));
      ASSERT_TRUE(WaitFor(PressKey)) << Screen;
    }
    Pid = FindDescendant(Session.PanePid, "talvir");
    ASSERT_GT(Pid, 0) << "the program's process was not found";
  }

  pid_t Pid = -1;
};

// Answers piped in while standard output is a terminal are echoed with their control
// characters shown: a title set, a clipboard write or a cursor move in them never acts.
TEST_F(TerminalFault, PipedControlCharactersAreShownNotActedOn) {
  const std::string title = RunTmux(Session, {"display-message", "-p", "#{pane_title}"}).Output;
  ASSERT_TRUE(RunInShell(Session,
                         "(printf '(\\033]2;PWNED\\007\\033]52;c;cHduZWQ=\\007\\033[2J\\033[Hzz\\n'; "
                         "sleep 5; printf '\\n\\n') | \"$TALVIR\"; echo \"exit=$?\""));
  ASSERT_TRUE(WaitFor(ShownZoomPrompt)) << Screen;
  EXPECT_NE(Screen.find(std::string(ShownFunctionPrompt) +
                        " (^[]2;PWNED^G^[]52;c;cHduZWQ=^G^[[2J^[[Hzz"), std::string::npos) << Screen;
  EXPECT_NE(Screen.find(texts::Hardware), std::string::npos) << "the screen was cleared:\n" << Screen;
  EXPECT_EQ(RunTmux(Session, {"display-message", "-p", "#{pane_title}"}).Output, title);
  EXPECT_EQ(RunTmux(Session, {"show-buffer"}).Output, "") << "the clipboard was written";
  EXPECT_EQ(WaitForExitCode(Session, Screen, 10000), 0) << Screen;
  EXPECT_EQ(PaneTerminalSettings(Session), Before) << Screen;
}

class TerminalSignal : public TerminalFault, public ::testing::WithParamInterface<SignalCase> {};

// The shell reports the end by the signal (128 + its number); the terminal's settings
// and screen modes are those from before the program started.
TEST_P(TerminalSignal, RestoresTheTerminalAndEndsByThatSignal) {
  Reach(GetParam().Moment);
  if (HasFatalFailure()) return;
  ASSERT_EQ(kill(Pid, GetParam().Signal), 0);
  EXPECT_EQ(WaitForExitCode(Session, Screen), 128 + GetParam().Signal) << Screen;
  EXPECT_EQ(PaneTerminalSettings(Session), Before) << Screen;
  EXPECT_EQ(PaneModes(Session), ModesBefore) << Screen;
}

const SignalCase TerminalSignals[] = {
    {"TermAtTheFunctionPrompt", SIGTERM, wmFunctionPrompt},
    {"TermAtTheZoomPrompt", SIGTERM, wmZoomPrompt},
    {"TermAtTheFarewellKey", SIGTERM, wmFarewellKey},
    {"HupAtTheFunctionPrompt", SIGHUP, wmFunctionPrompt},
    {"HupAtTheZoomPrompt", SIGHUP, wmZoomPrompt},
    {"HupAtTheFarewellKey", SIGHUP, wmFarewellKey},
};

INSTANTIATE_TEST_SUITE_P(Fault, TerminalSignal, ::testing::ValuesIn(TerminalSignals),
                         [](const auto& info) { return std::string(info.param.Name); });

class TerminalIdle : public TerminalFault, public ::testing::WithParamInterface<WaitMoment> {};

TEST_P(TerminalIdle, WaitingUsesNoCpu) {
  Reach(GetParam());
  if (HasFatalFailure()) return;
  double used = CpuWhileIdle(Pid);
  ASSERT_GE(used, 0) << "no CPU time for " << Pid;
  EXPECT_LT(used, IdleCpuBound) << "seconds of CPU in one second of waiting";
}

INSTANTIATE_TEST_SUITE_P(Fault, TerminalIdle, ::testing::Values(wmFunctionPrompt, wmZoomPrompt, wmFarewellKey),
                         [](const auto& info) { return std::string(MomentName(info.param)); });

}  // namespace
