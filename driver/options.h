// SPDX-License-Identifier: MIT
// The command line: a pure function from the arguments to a plain record saying what
// the program is asked to do, or the one-line message of a usage error.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/globals.h"
#include "platform/display/screens.h"
#include "platform/graph/graph.h"

enum OptionAction : int {
  oaRun,        // the interactive program
  oaHelp,       // the help text on standard output
  oaVersion,    // the version on standard output
  oaPng,        // one plot screen written to a PNG file
  oaMisuse,     // Error says what is wrong; exit code 2
};

struct CommandLine {
  OptionAction Action = oaRun;
  int16_t Adapter = VGA;            // the driver family that detection reports
  ScreenChoice Screen = scAuto;
  std::string PngFile;
  std::string Function;
  int16_t Zoom = DefaultZoom;
  std::string Error;                // one line, without its line end
};

// Reads the arguments after the program's name. Options follow the GNU conventions:
// --name=value or --name value, and -- ends them.
CommandLine ParseCommandLine(const std::vector<std::string_view>& arguments);

// The texts of --help (several lines) and --version, each ending with a line end.
std::string HelpText();
std::string VersionAnswer();

// The one-line usage message, without its line end.
std::string_view UsageLine();

// An argument as a one-line message shows it, in single quotes: control characters in
// caret notation, and a long one cut after width characters (never inside one) with
// "..." after it. File names get more room: their end is what tells them apart.
constexpr size_t ShownCharacters = 60;
constexpr size_t ShownFileCharacters = 200;
std::string QuotedArgument(std::string_view argument, size_t width = ShownCharacters);
