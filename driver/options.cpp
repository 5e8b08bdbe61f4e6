// SPDX-License-Identifier: MIT
// The command line: each option is a row of a table (its name, whether it takes a
// value, the routine that records it); the parser walks the arguments once, in order.
#include "driver/options.h"

#include <array>

#include "driver/zoom.h"
#include "platform/console/keys.h"
#include "platform/text.h"
#include "platform/console/visible.h"
#include "talvir_version.h"

namespace {

// Turns the arguments into a CommandLine and prints nothing: a usage error comes back as oaMisuse
// with its message in Error. ParseCommandLine passes one Parse by reference to the routines that
// the Options table names, and they record what they read in Line. Done ends the walk early and
// also skips CheckCombination. Operands are only collected during the walk, because whether they
// are allowed depends on a --png that may come after them. They are views into the caller's
// arguments, so those must outlive the parse.
struct Parse {
  CommandLine Line;
  bool ZoomGiven = false;
  bool ScreenGiven = false;
  std::vector<std::string_view> Operands;
  bool Done = false;        // --help or --version: the rest is not read
};

// Replaces an Action recorded earlier, so "--png f --zoom 0" ends as oaMisuse and not as oaPng.
// During the walk Done stops the reading, so the first error is the one reported. It returns void
// so that callers can leave with "return Fail(...)".
void Fail(Parse& parse, std::string message) {
  parse.Line.Action = oaMisuse;
  parse.Line.Error = "talvir: " + std::move(message);
  parse.Done = true;
}

// Value is a plain int so that one row type serves both tables; TakeAdapter and TakeScreen cast it
// back. The error messages of those two and HelpText spell the names out by hand, so a new row
// needs its name added there too.
struct NamedValue {
  std::string_view Name;
  int Value;
};

// The names that --adapter and --screen take.
//                                                 name       value
constexpr std::array<NamedValue, 4> Adapters = {{{"vga",     VGA},
                                                 {"ega",     EGA},
                                                 {"cga",     CGADriver},
                                                 {"herc",    HercMono}}};
constexpr std::array<NamedValue, 5> Screens  = {{{"auto",    scAuto},
                                                 {"window",  scWindow},
                                                 {"kitty",   scKitty},
                                                 {"sixel",   scSixel},
                                                 {"text",    scText}}};

// The row of a table whose Name is name; nullptr when there is none.
template <typename Row, size_t N>
const Row* FindRow(const std::array<Row, N>& rows, std::string_view name) {
  // The match is exact and case counts: "vga" is found, "VGA" and an empty value are not.
  for (const Row& row : rows)
    if (row.Name == name) return &row;
  return nullptr;
}

// A message that the one-line usage follows.
std::string WithUsage(std::string message) { return message + "; " + std::string(UsageLine()); }

// A usage error found at one argument: that argument is used up.
size_t FailAt(Parse& parse, std::string message) {
  // Done, set by Fail, is what ends the walk; the 1 only satisfies TakeOption's return value.
  Fail(parse, std::move(message));
  return 1;
}

// Since Done also skips the combination check, "--zoom 5 --help" shows the help and does not
// complain that --png is absent.
void TakeHelp(Parse& parse, std::string_view) {
  parse.Line.Action = oaHelp;
  parse.Done = true;
}

void TakeVersion(Parse& parse, std::string_view) {
  parse.Line.Action = oaVersion;
  parse.Done = true;
}

void TakeAdapter(Parse& parse, std::string_view value) {
  const NamedValue* adapter = FindRow(Adapters, value);
  if (!adapter)
    return Fail(parse, "unknown adapter " + QuotedArgument(value) + " (vga, ega, cga or herc)");
  parse.Line.Adapter = static_cast<int16_t>(adapter->Value);
}

void TakeScreen(Parse& parse, std::string_view value) {
  const NamedValue* screen = FindRow(Screens, value);
  if (!screen)
    return Fail(parse,
                "unknown screen " + QuotedArgument(value) + " (auto, window, kitty, sixel or text)");
  parse.Line.Screen = static_cast<ScreenChoice>(screen->Value);
  // Line.Screen cannot tell "--screen=auto" from no option at all, as both leave scAuto; this flag
  // lets CheckCombination refuse either spelling with --png.
  parse.ScreenGiven = true;
}

void TakePng(Parse& parse, std::string_view value) {
  if (value.empty()) return Fail(parse, "--png needs a file name");
  parse.Line.Action = oaPng;
  parse.Line.PngFile = value;
}

// The zoom answer's own rule (driver/zoom.h).
void TakeZoom(Parse& parse, std::string_view value) {
  parse.ZoomGiven = true;
  // A rejected answer ends the parse here, while the dialogue would ask its question again.
  if (ReadZoomAnswer(value, parse.Line.Zoom) != zrAccepted)
    return Fail(parse, "invalid zoom factor " + QuotedArgument(value) +
                           " (a whole number from 1 to " + std::to_string(MaxZoom) + ")");
}

// Take has one signature for all rows; a row without a value gets an empty one. A row that takes a
// value must leave Short empty, because the single "-" branch of the parser has no value to pass
// and reports such a row as unknown.
struct OptionRow {
  std::string_view Name;
  std::string_view Short;   // the one-letter form after a single "-", or none
  bool TakesValue;
  void (*Take)(Parse& parse, std::string_view value);
};

//                                               name        short  value   routine
constexpr std::array<OptionRow, 6> Options = {{{"help",     "h",   false,  TakeHelp},
                                               {"version",  "V",   false,  TakeVersion},
                                               {"adapter",  "",    true,   TakeAdapter},
                                               {"screen",   "",    true,   TakeScreen},
                                               {"png",      "",    true,   TakePng},
                                               {"zoom",     "",    true,   TakeZoom}}};

// The row whose one-letter form is argument without its "-"; nullptr when none is.
const OptionRow* FindShort(std::string_view argument) {
  // The whole rest after "-" is compared, so joined letters such as "-hV" match no row.
  for (const OptionRow& row : Options)
    if (!row.Short.empty() && argument.substr(1) == row.Short) return &row;
  return nullptr;
}

// One argument that starts with "--"; the next one is its value when it takes one and
// has no "=". Returns the number of arguments used.
size_t TakeOption(Parse& parse, std::string_view argument, const std::string_view* next) {
  std::string_view name = argument.substr(2);
  // Only the first "=" splits, so "--png=a=b.png" gives the name "png" and the value "a=b.png".
  const size_t equals = name.find('=');
  const bool inlineValue = equals != std::string_view::npos;
  // Must be cut out before name is shortened on the next line, which drops the part that holds the
  // value.
  std::string_view value = inlineValue ? name.substr(equals + 1) : std::string_view{};
  if (inlineValue) name = name.substr(0, equals);
  const OptionRow* row = FindRow(Options, name);
  const std::string shown = QuotedArgument("--" + std::string(name));
  if (!row) return FailAt(parse, WithUsage("unknown option " + shown));
  // The presence of "=" counts, not what follows it: "--help=" is refused too.
  if (!row->TakesValue && inlineValue) return FailAt(parse, "option " + shown + " takes no value");
  if (row->TakesValue && !inlineValue) {
    if (!next) return FailAt(parse, "option " + shown + " needs a value");
    // The next argument is taken whatever it looks like, which lets "--png -" name standard
    // output; equally, "--png --zoom" takes "--zoom" as the file name.
    row->Take(parse, *next);
    return 2;
  }
  row->Take(parse, value);
  return 1;
}

// What the options together allow: a function and a zoom only with --png, a screen
// only without it.
void CheckCombination(Parse& parse) {
  CommandLine& line = parse.Line;
  if (line.Action == oaPng) {
    if (parse.ScreenGiven) return Fail(parse, "--screen has no use with --png");
    if (parse.Operands.size() != 1)
      return Fail(parse, WithUsage("--png needs exactly one function"));
    const std::string_view function = parse.Operands.front();
    if (function.size() > MaxTextLength)
      return Fail(parse, "function too long (" + std::to_string(function.size()) +
                             " characters, at most " + std::to_string(MaxTextLength) + ")");
    line.Function = function;
    return;
  }
  // Here Action can only be oaRun, since help, version and errors set Done and never reach this
  // check.
  if (parse.ZoomGiven) return Fail(parse, "--zoom needs --png");
  if (!parse.Operands.empty())
    return Fail(parse, WithUsage("unexpected argument " + QuotedArgument(parse.Operands.front())));
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string_view>& arguments) {
  Parse parse;
  bool optionsEnded = false;
  for (size_t at = 0; at < arguments.size() && !parse.Done;) {
    const std::string_view argument = arguments[at];
    // A function that starts with a minus needs "--" before it: in "--png f.png -- -x" the "-x" is
    // an operand, without "--" it is an unknown option. Testing optionsEnded first also makes a
    // second "--" an operand.
    if (optionsEnded || !argument.starts_with('-') || argument == "-") {
      parse.Operands.push_back(argument);
      ++at;
    } else if (argument == "--") {
      optionsEnded = true;
      ++at;
    } else if (argument.starts_with("--")) {
      const std::string_view* next = at + 1 < arguments.size() ? &arguments[at + 1] : nullptr;
      at += TakeOption(parse, argument, next);
    } else if (const OptionRow* row = FindShort(argument); row && !row->TakesValue) {
      row->Take(parse, {});
      ++at;
    } else {
      // This branch leaves at where it is; the loop ends only because Fail sets Done.
      Fail(parse, WithUsage("unknown option " + QuotedArgument(argument)));
    }
  }
  // Checking after an error would overwrite its message: "--zoom 0" would then be reported as
  // "--zoom needs --png".
  if (!parse.Done) CheckCombination(parse);
  return parse.Line;
}

std::string QuotedArgument(std::string_view argument, size_t width) {
  std::string shown = "'";
  size_t characters = 0;
  for (size_t at = 0; at < argument.size();) {
    const size_t length = CharLength(argument, at);
    const std::string visible = VisibleText(argument.substr(at, length));
    // Caret notation is ASCII; a character kept as it is counts once.
    const size_t shownWidth = static_cast<unsigned char>(visible[0]) >= 0x80 ? 1 : visible.size();
    // Tested before appending, so a piece is shown whole or not at all: with width 60 and 59
    // characters shown, a two-character caret form no longer fits and "..." takes its place. An
    // argument of exactly 60 plain letters stays uncut. The quotes and the dots are not counted in
    // width.
    if (characters + shownWidth > width) {
      shown += "...";
      break;
    }
    shown += visible;
    characters += shownWidth;
    at += length;
  }
  return shown + "'";
}

std::string_view UsageLine() {
  return "usage: talvir [--adapter=NAME] [--screen=NAME] | talvir --png FILE [--zoom N] "
         "[--adapter=NAME] FUNCTION | talvir --help | talvir --version";
}

std::string VersionAnswer() { return "TALVIR " + std::string(TalvirVersion) + "\n"; }

// The zoom range and its default are written out here, not built from MaxZoom and DefaultZoom, so
// a change to those constants must be repeated in this text.
std::string HelpText() {
  return "Usage: talvir [--adapter=NAME] [--screen=NAME]\n"
         "       talvir --png FILE [--zoom N] [--adapter=NAME] FUNCTION\n"
         "An interactive function plotter with an Italian dialogue: type a function of x\n"
         "and a zoom factor, and its plot screen is drawn one column every 100 ms.\n"
         "\n"
         "  --adapter=NAME  the graphics adapter to draw for: vga (640x480, the default),\n"
         "                  ega (640x350), cga (640x200, two colours) or herc (720x348)\n"
         "  --screen=NAME   where the plot screen is shown: auto (the default), window,\n"
         "                  kitty, sixel or text (the terminal's own text cells)\n"
         "  --png FILE      write the plot screen of FUNCTION, as it stands after the\n"
         "                  whole sweep, to FILE as a PNG image (- for standard output),\n"
         "                  and end\n"
         "  --zoom N        with --png: the zoom factor, 1 to 1000 (default 50; $ for hex)\n"
         "  -h, --help      show this text and end\n"
         "  -V, --version   show the version and end\n"
         "\n"
         "Exit status: 0 done, 1 the function was refused (--png), 2 a usage error or a\n"
         "file that could not be written. See talvir(1) for the function syntax.\n";
}
