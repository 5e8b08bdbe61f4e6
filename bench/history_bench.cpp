// SPDX-License-Identifier: MIT
// The kept answers: reading the most a history file may give (its newest megabyte), and
// saving one answer into a full file (lock, read again, write a new file, rename), which
// happens after every answer typed, and the most an answer waits while another program
// holds the file's lock (the answer then waits, unsaved, for the next save).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/console/history.h"
#include "platform/console/history_format.h"
#include "support/temporary_folder.h"

namespace {

// One megabyte of answers like the ones people type.
std::string MegabyteOfAnswers() {
  std::string text;
  for (int i = 0; text.size() < (1u << 20); ++i) {
    text += "f sin(x)*" + std::to_string(i) + "+cos(x)/2\n";
    text += "z " + std::to_string(i % 1000) + "\n";
  }
  return text;
}

void BM_ReadHistoryMegabyte(benchmark::State& state) {
  const std::string text = MegabyteOfAnswers();
  for (auto _ : state) benchmark::DoNotOptimize(ParseHistory(text, true));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ReadHistoryMegabyte)->Unit(benchmark::kMillisecond);

void BM_SaveAnswerIntoAFullFile(benchmark::State& state) {
  const TemporaryFolder temporary;
  const std::string& folder = temporary.Path;
  if (folder.empty()) {
    state.SkipWithError("no temporary folder");
    return;
  }
  setenv("XDG_STATE_HOME", folder.c_str(), 1);
  unsetenv("TALVIR_HISTORY");
  std::filesystem::create_directory(folder + "/talvir");
  AnswerLists full;
  for (int i = 0; i < static_cast<int>(KeptAnswers); ++i) {
    full[hsFunction].push_back("sin(x)*" + std::to_string(i) + "+cos(x)/2");
    full[hsZoom].push_back(std::to_string(i));
  }
  std::ofstream(folder + "/talvir/history") << FormatHistory(full);
  int answer = 0;
  for (auto _ : state) KeepAnswer(hsFunction, "tan(x)/" + std::to_string(++answer % 2 + 2));
}
BENCHMARK(BM_SaveAnswerIntoAFullFile)->Unit(benchmark::kMicrosecond);

void BM_AnswerWhileTheLockIsHeldElsewhere(benchmark::State& state) {
  const TemporaryFolder temporary;
  const std::string folder = temporary.Path + "/talvir";
  if (temporary.Path.empty() || !std::filesystem::create_directory(folder)) {
    state.SkipWithError("no temporary folder");
    return;
  }
  setenv("XDG_STATE_HOME", temporary.Path.c_str(), 1);
  unsetenv("TALVIR_HISTORY");
  // A lock of its own open folder conflicts with the save's, as another program's would.
  const int lock = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (lock < 0 || flock(lock, LOCK_EX) != 0) {
    state.SkipWithError("no lock");
    return;
  }
  int answer = 0;
  for (auto _ : state) KeepAnswer(hsFunction, "tan(x)/" + std::to_string(++answer));
  close(lock);
  KeepAnswer(hsFunction, "sin(x)");   // the lock let go: every waiting answer is saved
}
BENCHMARK(BM_AnswerWhileTheLockIsHeldElsewhere)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
