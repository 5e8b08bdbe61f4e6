// End-to-end: the command line of the real program as a table of cases (arguments,
// exit code, standard output, standard error, the PNG file written or not), and the
// PNG files of --png compared with the reviewed golden images, one per adapter.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "support/dialogue_texts.h"
#include "support/png.h"
#include "support/process.h"

namespace {

namespace fs = std::filesystem;

const fs::path Folder = fs::path(TALVIR_ACTUAL_DIR) / "command_line";
constexpr std::string_view File = "@FILE";      // stands for the case's PNG file

// How a text is compared: whole, by its start, or that it is one line with that start.
enum Match : int { mWhole, mStart, mLine };

struct CommandCase {
  const char* name;
  std::vector<std::string_view> args;
  std::string_view input;          // standard input (a piped session)
  ChildOutputKind output;
  int exitCode;
  Match outMatch;
  std::string_view out;
  Match errMatch;
  std::string_view err;
  bool fileWritten;
};

const std::string Syntax = std::string(texts::SyntaxError) + "\n";
const std::string NoGraphicsThenFarewell = std::string(texts::NoGraphics) + "\n" + std::string(texts::Farewell);

const CommandCase CommandCases[] = {
    // name               arguments                                  input  stdout        exit out                                   err
    {"Help",              {"--help"},                                "",    coPipe,       0, mStart, "Usage: talvir [--adapter=NAME]", mWhole, "", false},
    {"Version",           {"--version"},                             "",    coPipe,       0, mWhole, "TALVIR 1.0\n",             mWhole, "", false},
    {"HelpBeforeError",   {"--help", "--bogus"},                     "",    coPipe,       0, mStart, "Usage: talvir",            mWhole, "", false},
    {"HelpOnAFullDisk",   {"--help"},                                "",    coDeviceFull, 2, mWhole, "",                         mLine, "talvir: write error on standard output", false},
    {"UnknownOption",     {"--bogus"},                               "",    coPipe,       2, mWhole, "",                         mLine, "talvir: unknown option '--bogus'; usage: talvir ", false},
    {"ShortOption",       {"-V"},                                    "",    coPipe,       0, mWhole, "TALVIR 1.0\n",             mWhole, "", false},
    {"UnknownShort",      {"-x"},                                    "",    coPipe,       2, mWhole, "",                         mLine, "talvir: unknown option '-x'; usage: ", false},
    {"StrayArgument",     {"sin(x)"},                                "",    coPipe,       2, mWhole, "",                         mLine, "talvir: unexpected argument 'sin(x)'; usage: ", false},
    {"ValueOfAFlag",      {"--version=2"},                           "",    coPipe,       2, mWhole, "",                         mLine, "talvir: option '--version' takes no value", false},
    {"UnknownAdapter",    {"--adapter=svga"},                        "",    coPipe,       2, mWhole, "",                         mLine, "talvir: unknown adapter 'svga'", false},
    {"UnknownScreen",     {"--screen", "tty"},                       "",    coPipe,       2, mWhole, "",                         mLine, "talvir: unknown screen 'tty'", false},
    {"ZoomWithoutPng",    {"--zoom=5"},                              "",    coPipe,       2, mWhole, "",                         mLine, "talvir: --zoom needs --png", false},
    {"Png",               {"--png", File, "sin(x)"},                 "",    coPipe,       0, mWhole, "",                         mWhole, "", true},
    {"PngInlineValues",   {"--png=@FILE", "--zoom=$1E", "1/x"},      "",    coPipe,       0, mWhole, "",                         mWhole, "", true},
    {"PngAfterDashes",    {"--png", File, "--", "x"},                "",    coPipe,       0, mWhole, "",                         mWhole, "", true},
    {"DashesEndOptions",  {"--png", File, "--", "--help"},           "",    coPipe,       1, mWhole, "",                         mWhole, Syntax, false},
    {"PngEga",            {"--adapter=ega", "--png", File, "x"},     "",    coPipe,       0, mWhole, "",                         mWhole, "", true},
    {"PngClosedOutput",   {"--png", File, "x"},                      "",    coClosed,     0, mWhole, "",                         mWhole, "", true},
    {"PngRefused",        {"--png", File, "sin("},                   "",    coPipe,       1, mWhole, "",                         mWhole, Syntax, false},
    {"PngEmptyFunction",  {"--png", File, ""},                       "",    coPipe,       1, mWhole, "",                         mWhole, Syntax, false},
    {"PngZoomZero",       {"--png", File, "--zoom", "0", "x"},       "",    coPipe,       2, mWhole, "",                         mLine, "talvir: invalid zoom factor '0'", false},
    {"PngZoomTooLarge",   {"--png", File, "--zoom=1001", "x"},       "",    coPipe,       2, mWhole, "",                         mLine, "talvir: invalid zoom factor '1001'", false},
    {"PngNoFunction",     {"--png", File},                           "",    coPipe,       2, mWhole, "",                         mLine, "talvir: --png needs exactly one function", false},
    {"PngTwoFunctions",   {"--png", File, "x", "x"},                 "",    coPipe,       2, mWhole, "",                         mLine, "talvir: --png needs exactly one function", false},
    {"PngWithScreen",     {"--png", File, "--screen=window", "x"},   "",    coPipe,       2, mWhole, "",                         mLine, "talvir: --screen has no use with --png", false},
    {"PngMissingFolder",  {"--png", "/nonexistent/x.png", "x"},      "",    coPipe,       2, mWhole, "",                         mWhole, "talvir: cannot write '/nonexistent/x.png': No such file or directory\n", false},
    {"ForcedWindow",      {"--screen=window", "--adapter=cga"},      "\n\n",coPipe,       0, mStart, texts::FirstBannerLine,     mWhole, "", false},
    {"ForcedAbsentScreen",{"--screen=kitty"},                        "\n",  coPipe,       0, mWhole, NoGraphicsThenFarewell,        mWhole, "", false},
};

class CommandLineCases : public ::testing::TestWithParam<CommandCase> {};

// The case's arguments with its file put in.
std::vector<std::string> Arguments(const CommandCase& c, const std::string& file) {
  std::vector<std::string> args = {TALVIR_PROGRAM};
  for (std::string_view arg : c.args) {
    std::string text(arg);
    if (size_t at = text.find(File); at != std::string::npos) text.replace(at, File.size(), file);
    args.push_back(text);
  }
  return args;
}

void ExpectText(Match match, std::string_view expected, const std::string& actual, const char* which) {
  switch (match) {
    case mWhole: EXPECT_EQ(actual, expected) << which; break;
    case mStart: EXPECT_TRUE(actual.starts_with(expected)) << which << ": " << actual; break;
    case mLine:
      EXPECT_TRUE(actual.starts_with(expected)) << which << ": " << actual;
      EXPECT_TRUE(actual.ends_with("\n")) << which << ": " << actual;
      EXPECT_EQ(actual.find('\n'), actual.size() - 1) << which << ": " << actual;
      break;
  }
}

bool IsPng(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  char signature[8] = {};
  in.read(signature, sizeof signature);
  return in && std::string_view(signature, 8) == "\x89PNG\r\n\x1a\n";
}

TEST_P(CommandLineCases, ExitOutputErrorsAndFile) {
  const CommandCase& c = GetParam();
  const fs::path folder = Folder / c.name;
  fs::remove_all(folder);
  fs::create_directories(folder);
  const std::string file = (folder / "plot.png").string();
  ChildOptions options;
  options.Arguments = Arguments(c, file);
  options.Environment = EnvironmentWithDummyDisplay();
  options.OutputKind = c.output;
  const ChildResult result = RunChild(options, c.input, 20000);
  ASSERT_TRUE(result.Finished);
  EXPECT_EQ(result.ExitCode, c.exitCode);
  ExpectText(c.outMatch, c.out, result.Output, "standard output");
  ExpectText(c.errMatch, c.err, result.Errors, "standard error");
  EXPECT_EQ(fs::exists(file), c.fileWritten);
  if (c.fileWritten) {
    EXPECT_TRUE(IsPng(file));
  }
  // Nothing else is left in the folder: no temporary file.
  size_t entries = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) ++entries;
  EXPECT_EQ(entries, c.fileWritten ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Arguments, CommandLineCases, ::testing::ValuesIn(CommandCases),
                         [](const auto& info) { return std::string(info.param.name); });

ChildResult RunPng(const std::vector<std::string>& args) {
  ChildOptions options;
  options.Arguments = {TALVIR_PROGRAM};
  options.Arguments.insert(options.Arguments.end(), args.begin(), args.end());
  options.Environment = EnvironmentWithoutDisplay();
  return RunChild(options, "", 20000);
}

TEST(CommandLinePng, ARefusedFunctionLeavesAnOldFileAsItWas) {
  const fs::path folder = Folder / "old_file";
  fs::remove_all(folder);
  fs::create_directories(folder);
  std::ofstream(folder / "plot.png") << "an earlier plot";
  const ChildResult result = RunPng({"--png", (folder / "plot.png").string(), "sin("});
  EXPECT_EQ(result.ExitCode, 1);
  std::stringstream kept;
  kept << std::ifstream(folder / "plot.png").rdbuf();
  EXPECT_EQ(kept.str(), "an earlier plot");
}

struct GoldenPng {
  const char* golden;
  const char* adapter;
  const char* zoom;
  const char* function;
};

const GoldenPng GoldenPngs[] = {
    // golden                adapter  zoom  function
    {"sin_x_zoom50",         "vga",   "50", "sin(x)"},
    {"inverse_x_zoom30",     "vga",   "30", "1/x"},
    {"exp_x_zoom1",          "vga",   "1",  "e x"},
    {"syntax_zoom7",         "vga",   "7",  "sqrt(X*x)+cotan (x)-asin(x/2)*(atan 3)"},
    {"cga_sin_x_zoom50",     "cga",   "",   "sin(x)"},
    {"hercules_x_zoom30",    "herc",  "-30","x*x/4-2"},
};

class PngGolden : public ::testing::TestWithParam<GoldenPng> {};

// The file that --png writes, with no display at all, equals the plot screen that the
// window shows at the end of the sweep.
TEST_P(PngGolden, FileEqualsTheReviewedScreen) {
  const GoldenPng& c = GetParam();
  fs::create_directories(Folder);
  const std::string file = (Folder / (std::string(c.golden) + ".png")).string();
  fs::remove(file);
  const ChildResult result =
      RunPng({"--png", file, "--adapter", c.adapter, "--zoom", c.zoom, c.function});
  ASSERT_EQ(result.ExitCode, 0) << result.Errors;
  EXPECT_EQ(result.Output, "");
  RgbImage actual;
  RgbImage expected;
  std::string error;
  ASSERT_TRUE(ReadPng(file, actual, error)) << error;
  ASSERT_TRUE(ReadPng(std::string(TALVIR_GOLDEN_DIR) + "/" + c.golden + ".png", expected, error)) << error;
  EXPECT_EQ(CompareImages(expected, actual, (Folder / "diff").string(), c.golden), "");
}

INSTANTIATE_TEST_SUITE_P(Adapters, PngGolden, ::testing::ValuesIn(GoldenPngs),
                         [](const auto& info) { return std::string(info.param.golden); });

TEST(CommandLinePng, EgaIsTheModeOf640By350) {
  fs::create_directories(Folder);
  const std::string file = (Folder / "ega.png").string();
  ASSERT_EQ(RunPng({"--png", file, "--adapter=ega", "sin(x)"}).ExitCode, 0);
  RgbImage image;
  std::string error;
  ASSERT_TRUE(ReadPng(file, image, error)) << error;
  EXPECT_EQ(image.Width, 640);
  EXPECT_EQ(image.Height, 350);
}

}  // namespace
