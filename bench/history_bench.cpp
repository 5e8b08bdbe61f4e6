// The kept answers: reading the most a history file may give (its newest megabyte), and
// saving one answer into a full file (lock, read again, write a new file, rename), which
// happens after every answer typed.
#include <benchmark/benchmark.h>
#include <stdlib.h>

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

}  // namespace
