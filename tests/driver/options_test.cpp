// SPDX-License-Identifier: MIT
// The command line: what each list of arguments asks for, and the usage errors.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "driver/options.h"
#include "support/long_arguments.h"

namespace {

using Args = std::vector<std::string_view>;

// Tables of argument lists are run through ParseCommandLine, and the record it returns is compared
// field by field. An accepted line gives an action, its settings and an empty Error; a refused one
// gives oaMisuse and a message. A third table drives QuotedArgument, whose visible and shortened
// form of an argument is what those messages are expected to show. The last test pins the shape of
// the version, help and usage texts.
struct Accepted {
  Args args;
  OptionAction action;
  int16_t adapter;
  ScreenChoice screen;
  std::string_view file;
  std::string_view function;
  int16_t zoom;
};

// A later option overrides an earlier one, so herc then vga gives VGA. Help and version end the
// reading at once: --bogus after -V goes unnoticed, while herc before -h is still recorded. An
// option that needs a value takes the next argument whatever it looks like, so --png --zoom x
// writes to a file named --zoom. After -- everything is an operand, which is how -x becomes a
// function. The zoom loses its sign, -7 giving 7, and an empty one keeps the default of 50.
const Accepted AcceptedLines[] = {
    // arguments                                      action     adapter    screen    file     function  zoom
    {{},                                              oaRun,     VGA,       scAuto,   "",      "",       50},
    {{"--help"},                                      oaHelp,    VGA,       scAuto,   "",      "",       50},
    {{"--version"},                                   oaVersion, VGA,       scAuto,   "",      "",       50},
    {{"-h"},                                          oaHelp,    VGA,       scAuto,   "",      "",       50},
    {{"-V", "--bogus"},                               oaVersion, VGA,       scAuto,   "",      "",       50},
    {{"--adapter=herc", "-h"},                        oaHelp,    HercMono,  scAuto,   "",      "",       50},
    {{"--help", "--bogus"},                           oaHelp,    VGA,       scAuto,   "",      "",       50},
    {{"--adapter=cga", "--version"},                  oaVersion, CGADriver, scAuto,   "",      "",       50},
    {{"--adapter=ega"},                               oaRun,     EGA,       scAuto,   "",      "",       50},
    {{"--adapter", "herc"},                           oaRun,     HercMono,  scAuto,   "",      "",       50},
    {{"--adapter=herc", "--adapter=vga"},             oaRun,     VGA,       scAuto,   "",      "",       50},
    {{"--screen=window"},                             oaRun,     VGA,       scWindow, "",      "",       50},
    {{"--screen", "kitty"},                           oaRun,     VGA,       scKitty,  "",      "",       50},
    {{"--screen=sixel", "--adapter=cga"},             oaRun,     CGADriver, scSixel,  "",      "",       50},
    {{"--screen", "text"},                            oaRun,     VGA,       scText,   "",      "",       50},
    {{"--png", "a.png", "sin(x)"},                    oaPng,     VGA,       scAuto,   "a.png", "sin(x)", 50},
    {{"--png=a.png", "sin(x)"},                       oaPng,     VGA,       scAuto,   "a.png", "sin(x)", 50},
    {{"sin(x)", "--png", "a.png"},                    oaPng,     VGA,       scAuto,   "a.png", "sin(x)", 50},
    {{"--png", "a.png", "--zoom", "30", "x"},         oaPng,     VGA,       scAuto,   "a.png", "x",      30},
    {{"--png", "a.png", "--zoom=$3E8", "x"},          oaPng,     VGA,       scAuto,   "a.png", "x",      1000},
    {{"--png", "a.png", "--zoom=-7", "x"},            oaPng,     VGA,       scAuto,   "a.png", "x",      7},
    {{"--png", "a.png", "--zoom=", "x"},              oaPng,     VGA,       scAuto,   "a.png", "x",      50},
    {{"--png", "a.png", "--zoom", " 12", "x"},        oaPng,     VGA,       scAuto,   "a.png", "x",      12},
    {{"--png", "a.png", "--adapter=herc", "x*x"},     oaPng,     HercMono,  scAuto,   "a.png", "x*x",    50},
    {{"--png", "a.png", "--", "-x"},                  oaPng,     VGA,       scAuto,   "a.png", "-x",     50},
    {{"--png", "a.png", "--", "--help"},              oaPng,     VGA,       scAuto,   "a.png", "--help", 50},
    {{"--png", "--zoom", "x"},                        oaPng,     VGA,       scAuto,   "--zoom","x",      50},
    {{"--png", "-", "x"},                             oaPng,     VGA,       scAuto,   "-",     "x",      50},
    {{"--png", "a.png", "sin( x )"},                  oaPng,     VGA,       scAuto,   "a.png", "sin( x )", 50},
    {{"--png", "a.png", LongestFunction},             oaPng,     VGA,       scAuto,   "a.png", LongestFunction, 50},
};

TEST(CommandLine, AcceptedArgumentsGiveTheirRecord) {
  for (const Accepted& c : AcceptedLines) {
    const CommandLine line = ParseCommandLine(c.args);
    // The brackets set the arguments apart in a failure message, so that an empty one or one with
    // blanks, such as [sin( x )], can be told from two arguments.
    std::string shown;
    for (std::string_view arg : c.args) shown += " [" + std::string(arg) + "]";
    // The parser's own message is added here because an accepted line that was wrongly refused
    // differs first in its action, and the message tells why.
    EXPECT_EQ(line.Action, c.action) << shown << ": " << line.Error;
    EXPECT_EQ(line.Adapter, c.adapter) << shown;
    EXPECT_EQ(line.Screen, c.screen) << shown;
    EXPECT_EQ(line.PngFile, c.file) << shown;
    EXPECT_EQ(line.Function, c.function) << shown;
    EXPECT_EQ(line.Zoom, c.zoom) << shown;
    EXPECT_EQ(line.Error, "") << shown;
  }
}

// The expected text is only a beginning, so a row can pin the part that matters to it and leave
// out the usage text that may follow.
struct Refused {
  Args args;
  std::string_view error;   // the start of the message
};

// Names are matched whole and by case, so --hel, --HELP and -H are unknown, and short options do
// not combine, as -hV shows. The first fault found decides: --bogus before --help is an error,
// though the reverse order gives help. Some rows depend on a combination, such as --zoom without
// --png or --screen with it. The zoom rows stand just outside 1 to 1000, and -2147483648 is there
// because its magnitude does not fit a signed 32-bit integer.
const Refused RefusedLines[] = {
    // arguments                                   message begins with
    {{"--bogus"},                                  "talvir: unknown option '--bogus'; usage: talvir "},
    {{"-H"},                                       "talvir: unknown option '-H'; usage: "},
    {{"-v"},                                       "talvir: unknown option '-v'"},
    {{"-hV"},                                      "talvir: unknown option '-hV'"},
    {{"--hel"},                                    "talvir: unknown option '--hel'"},
    {{"--HELP"},                                   "talvir: unknown option '--HELP'"},
    {{"--bogus", "--help"},                        "talvir: unknown option '--bogus'"},
    {{"--help=yes"},                               "talvir: option '--help' takes no value"},
    {{"--version=2"},                              "talvir: option '--version' takes no value"},
    {{"sin(x)"},                                   "talvir: unexpected argument 'sin(x)'; usage: "},
    {{"-"},                                        "talvir: unexpected argument '-'"},
    {{"--", "--help"},                             "talvir: unexpected argument '--help'"},
    {{"--adapter"},                                "talvir: option '--adapter' needs a value"},
    {{"--adapter=svga"},                           "talvir: unknown adapter 'svga' (vga, ega, cga or herc)"},
    {{"--adapter=VGA"},                            "talvir: unknown adapter 'VGA'"},
    {{"--adapter="},                               "talvir: unknown adapter ''"},
    {{"--screen=tty"},                             "talvir: unknown screen 'tty' (auto, window, kitty, sixel or text)"},
    {{"--screen"},                                 "talvir: option '--screen' needs a value"},
    {{"--zoom=30"},                                "talvir: --zoom needs --png"},
    {{"--png"},                                    "talvir: option '--png' needs a value"},
    {{"--png", "a.png"},                           "talvir: --png needs exactly one function; usage: "},
    {{"--png", "a.png", "x", "y"},                 "talvir: --png needs exactly one function"},
    {{"--png=", "x"},                              "talvir: --png needs a file name"},
    {{"--png", "a.png", "--zoom=0", "x"},          "talvir: invalid zoom factor '0' (a whole number from 1 to 1000)"},
    {{"--png", "a.png", "--zoom=1001", "x"},       "talvir: invalid zoom factor '1001'"},
    {{"--png", "a.png", "--zoom=abc", "x"},        "talvir: invalid zoom factor 'abc'"},
    {{"--png", "a.png", "--zoom=1.5", "x"},        "talvir: invalid zoom factor '1.5'"},
    {{"--png", "a.png", "--zoom", "-2147483648", "x"}, "talvir: invalid zoom factor '-2147483648'"},
    {{"--png", "a.png", "--zoom"},                 "talvir: option '--zoom' needs a value"},
    {{"--png", "a.png", "--screen=window", "x"},   "talvir: --screen has no use with --png"},
    {{"--png", "a.png", "-x"},                     "talvir: unknown option '-x'"},
    {{"--png", "a.png", TooLongFunction},          "talvir: function too long (256 characters, at most 255)"},
    {{"--bogus\x1b[2J"},                           "talvir: unknown option '--bogus^[[2J'; usage: "},
    {{"--adapter=v\nga"},                          "talvir: unknown adapter 'v^Jga'"},
    {{"--png", "a.png", "--zoom=1\r", "x"},        "talvir: invalid zoom factor '1^M'"},
    {{"x\x7f\x9b"},                                "talvir: unexpected argument 'x^?M-^['"},
    {{HugeArgument},                               HugeArgumentShown},
};

TEST(CommandLine, UsageErrorsSayWhatIsWrongOnOneLine) {
  for (const Refused& c : RefusedLines) {
    const CommandLine line = ParseCommandLine(c.args);
    std::string shown;
    for (std::string_view arg : c.args) shown += " [" + std::string(arg) + "]";
    EXPECT_EQ(line.Action, oaMisuse) << shown;
    EXPECT_TRUE(line.Error.starts_with(c.error)) << shown << ": " << line.Error;
    // The row with a line break inside the adapter name tests this: the break must come out as ^J,
    // or one error would spread over two lines.
    EXPECT_EQ(line.Error.find('\n'), std::string::npos) << shown;
    // Here c is a byte of the message and hides the table row. Where char is signed, bytes from
    // 0x80 up are negative and fail as well, so a new row whose message keeps an accented letter
    // would not pass; such letters are covered by ShownArguments.
    for (char c : line.Error) EXPECT_TRUE(c >= 0x20 && c != 0x7F) << shown << ": " << line.Error;
    // HugeArgument is the row that puts this limit to the test: the length of a message must not
    // grow with the length of the argument it quotes.
    EXPECT_LT(line.Error.size(), 400u) << shown;
  }
}

// The width counts characters as shown, not bytes, and leaves out the quotes and the three dots:
// abcdef at width 3 becomes 'abc...'. The texts are owned strings because several rows are joined
// at run time, and a view of such a temporary would dangle.
struct Shown {
  std::string argument;
  size_t width;
  std::string quoted;
};

// These three must stay above ShownArguments, which is built from them at program start; objects
// in one source file are initialized in the order of their definitions.
const std::string Sixty(60, 'a');
const std::string SixtyOne(61, 'a');
const std::string FiftyNine(59, 'a');

// A control byte is shown as a caret and the byte with bit 0x40 flipped: 0x1B gives ^[ and 0x7F
// gives ^?. M- stands for the high bit, so 0xFF is M-^?, while valid accented text passes
// unchanged. A caret pair takes two places: 59 letters and an escape need 61, so the pair is
// dropped whole and the dots follow the 59 letters. An accented letter takes one place, so it
// still fits after 59. Some literals are split in two because a hexadecimal escape would otherwise
// swallow a following letter b or digit.
const Shown ShownArguments[] = {
    // argument                         width  quoted
    {"sin(x)",                          60,    "'sin(x)'"},
    {"",                                60,    "''"},
    {"a\x1b]0;title\x07" "b",           60,    "'a^[]0;title^Gb'"},
    {"line\nbreak\ttab\x7f",            60,    "'line^Jbreak^Itab^?'"},
    {"\xc2\x9b" "2J",                   60,    "'M-^[2J'"},
    {"caff\xc3\xa8 \xe2\x88\x9a",       60,    "'caff\xc3\xa8 \xe2\x88\x9a'"},
    {"\xff",                            60,    "'M-^?'"},
    {Sixty,                             60,    "'" + Sixty + "'"},
    {SixtyOne,                          60,    "'" + Sixty + "...'"},
    {FiftyNine + "\xc3\xa8",            60,    "'" + FiftyNine + "\xc3\xa8'"},
    {FiftyNine + "\xc3\xa8!",           60,    "'" + FiftyNine + "\xc3\xa8...'"},
    {Sixty + "\xc3\xa8",                60,    "'" + Sixty + "...'"},
    {FiftyNine + "\x1b",                60,    "'" + FiftyNine + "...'"},
    {"abcdef",                          3,     "'abc...'"},
    {"ab\x01",                          3,     "'ab...'"},
};

// Every control character visible, and a long argument cut at a character boundary,
// a caret sequence never split.
TEST(CommandLine, ArgumentsInMessagesAreVisibleAndCut) {
  // The argument is cut in the failure message only; the comparison uses all of it.
  for (const Shown& c : ShownArguments)
    EXPECT_EQ(QuotedArgument(c.argument, c.width), c.quoted) << c.argument.substr(0, 80);
  // Called without a width, the function must use 60: the two dashes and 58 letters fill it
  // exactly.
  EXPECT_EQ(QuotedArgument(HugeArgument), "'--" + std::string(58, 'y') + "...'");
}

TEST(CommandLine, VersionAnswerStartsWithTheProgramAndItsVersion) {
  EXPECT_TRUE(VersionAnswer().starts_with("TALVIR 1.0\n")) << VersionAnswer();
  EXPECT_TRUE(HelpText().ends_with("\n"));
  // The usage errors carry a usage text on their single line, so the usage line itself may not
  // hold a line break.
  EXPECT_EQ(UsageLine().find('\n'), std::string_view::npos);
}

}  // namespace
