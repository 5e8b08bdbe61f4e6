// SPDX-License-Identifier: MIT
// The program's entry: the command line first; then either the interactive program
// (the platform, the chosen screen and adapter, then Main, which never returns), an
// answer to --help or --version, or one plot screen written to a PNG file.
#include <unistd.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "driver/driver.h"
#include "common/globals.h"
#include "platform/console/console.h"
#include "platform/display/screens.h"
#include "platform/graph/library.h"
#include "driver/options.h"
#include "driver/png_file.h"
#include "platform/replace_file.h"
#include "platform/runtime.h"
#include "driver/snapshot.h"

namespace {

constexpr int ExitDone = 0;
constexpr int ExitRefused = 1;
constexpr int ExitMisuse = 2;

// A whole text to a standard file; false when it could not be written.
bool WriteAll(FILE* file, std::string_view text) {
  return std::fwrite(text.data(), 1, text.size(), file) == text.size() && std::fflush(file) == 0;
}

int Complain(std::string_view line, int code) {
  WriteAll(stderr, std::string(line) + "\n");
  return code;
}

int Answer(const std::string& text) {
  if (WriteAll(stdout, text)) return ExitDone;
  return Complain("talvir: write error on standard output", ExitMisuse);
}

// How a message names the target of --png.
std::string TargetName(const std::string& file) {
  return file == StandardOutputName ? "standard output" : QuotedArgument(file, ShownFileCharacters);
}

int WritePlot(const CommandLine& line) {
  InitRunTime();
  EndSignalsAtOnce(DiscardReplacement);
  InitDetachedConsole();
  const Snapshot shot = DrawSnapshot(line.Function, line.Zoom, line.Adapter);
  if (!shot.Accepted) return Complain(ErrorLine(stSyntax), ExitRefused);
  std::string error;
  if (!WritePngFile(shot.Plot.Frame, line.PngFile, error))
    return Complain("talvir: cannot write " + TargetName(line.PngFile) + ": " + error, ExitMisuse);
  return ExitDone;
}

[[noreturn]] void RunInteractive(const CommandLine& line) {
  InitRunTime();
  InitConsole();
  SetInstalledAdapter(line.Adapter);
  ChooseScreen(line.Screen);
  Main();
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  const CommandLine line = ParseCommandLine(arguments);
  switch (line.Action) {
    case oaHelp: return Answer(HelpText());
    case oaVersion: return Answer(VersionAnswer());
    case oaPng: return WritePlot(line);
    case oaMisuse: return Complain(line.Error, ExitMisuse);
    case oaRun: break;
  }
  RunInteractive(line);
}
