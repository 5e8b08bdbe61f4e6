// SPDX-License-Identifier: MIT
// The text-cell screen: whole plots drawn as the presenter draws them during a sweep
// (the whole picture first, then only the changes of each present), replayed on the
// model terminal and compared, as grids of characters and colours, with reviewed text
// goldens in tests/golden/text/ at three terminal sizes. The changes must leave the same
// screen as drawing the end state whole. With TALVIR_UPDATE_GOLDEN=1 the cases write
// their grids as the new goldens instead.
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "common/globals.h"
#include "expr/tokens.h"
#include "platform/display/headless.h"
#include "platform/display/text_cells.h"
#include "platform/graph/drawn_text.h"
#include "platform/graph/graph.h"
#include "platform/graph/library.h"
#include "plot/plot.h"
#include "tests/display/cell_grid.h"
#include "tests/fuzz/model_terminal.h"

namespace {

// ---- A presenter that draws text cells beside the headless one ----------------------

struct Recording {
  int Columns = 80;
  int Rows = 24;
  CellStyle Style = csBraille;
  CellColours Colours = ccAnsi;
  CellScreen Screen;
  bool Drawn = false;
  std::string Bytes;
  int Presents = 0;
};

Recording Recorded;

void RecordPresent(const FrameView& frame, const FrameChanges& changes) {
  HeadlessPresenter.Present(frame, changes);
  Recording& r = Recorded;
  ++r.Presents;
  if (!r.Drawn || changes.Whole) {
    const CellLayout layout = FitPicture(r.Columns, r.Rows, 0, 0, frame.AspectWidth, frame.AspectHeight);
    DrawCellScreen(r.Bytes, r.Screen, layout, r.Style, r.Colours, r.Columns, ShownFrame(), DrawnTexts(),
                   DrawnTextsVersion());
    r.Drawn = true;
    return;
  }
  UpdateCellScreen(r.Bytes, r.Screen, frame, changes.Changed, DrawnTexts(), DrawnTextsVersion());
}

bool RecordOpen() { return HeadlessPresenter.Open(); }
void RecordMode(int w, int h, int aw, int ah) { HeadlessPresenter.SetMode(w, h, aw, ah); }
void RecordShow() { HeadlessPresenter.Show(); }
void RecordHide() { HeadlessPresenter.Hide(); }
void RecordClose() { HeadlessPresenter.Close(); }
WaitOutcome RecordWait(int timeoutMs, int fd) { return HeadlessPresenter.Wait(timeoutMs, fd); }

const Presenter RecordingPresenter = {RecordOpen,  RecordMode,    RecordShow, RecordHide,
                                      RecordClose, RecordPresent, RecordWait};

// ---- The cases ---------------------------------------------------------------------------

struct TextGoldenCase {
  const char* Name;
  int16_t Adapter;
  const char* Text;
  int16_t Zoom;
  int Columns;
  int Rows;
  CellStyle Style;
};

//                       name                 adapter    function text                                  zoom cols rows style
constexpr TextGoldenCase TextGoldenCases[] = {
    {"sin_x_zoom50",      VGA,       "sin(x)",                                      50,  80,  24, csBraille},
    {"sin_x_zoom50",      VGA,       "sin(x)",                                      50, 120,  40, csBraille},
    {"sin_x_zoom50",      VGA,       "sin(x)",                                      50, 200,  60, csBraille},
    {"inverse_x_zoom30",  VGA,       "1/x",                                         30,  80,  24, csBraille},
    {"inverse_x_zoom30",  VGA,       "1/x",                                         30, 120,  40, csBraille},
    {"inverse_x_zoom30",  VGA,       "1/x",                                         30, 200,  60, csBraille},
    {"exp_x_zoom1",       VGA,       "e x",                                          1,  80,  24, csBraille},
    {"exp_x_zoom1",       VGA,       "e x",                                          1, 120,  40, csBraille},
    {"exp_x_zoom1",       VGA,       "e x",                                          1, 200,  60, csBraille},
    {"syntax_zoom7",      VGA,       "sqrt(X*x)+cotan (x)-asin(x/2)*(atan 3)",       7,  80,  24, csBraille},
    {"syntax_zoom7",      VGA,       "sqrt(X*x)+cotan (x)-asin(x/2)*(atan 3)",       7, 120,  40, csBraille},
    {"syntax_zoom7",      VGA,       "sqrt(X*x)+cotan (x)-asin(x/2)*(atan 3)",       7, 200,  60, csBraille},
    {"cga_sin_x_zoom50",  CGADriver, "sin(x)",                                      50,  80,  24, csBraille},
    {"cga_sin_x_zoom50",  CGADriver, "sin(x)",                                      50, 120,  40, csBraille},
    {"cga_sin_x_zoom50",  CGADriver, "sin(x)",                                      50, 200,  60, csBraille},
    {"hercules_x_zoom30", HercMono,  "x*x/4-2",                                     30,  80,  24, csBraille},
    {"hercules_x_zoom30", HercMono,  "x*x/4-2",                                     30, 120,  40, csBraille},
    {"hercules_x_zoom30", HercMono,  "x*x/4-2",                                     30, 200,  60, csBraille},
    {"sin_x_zoom50",      VGA,       "sin(x)",                                      50,  80,  24, csPlain},
    {"sin_x_zoom50",      VGA,       "sin(x)",                                      50,  80,  24, csHalfBlocks},
};

const char* StyleName(CellStyle style) {
  return style == csBraille ? "" : style == csPlain ? "_plain" : "_halfblocks";
}

std::string CaseName(const TextGoldenCase& c) {
  return std::string(c.Name) + "_" + std::to_string(c.Columns) + "x" + std::to_string(c.Rows) +
         StyleName(c.Style);
}

std::string ReadWhole(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// The bytes on a fresh model screen of the case's size.
TermModel Replayed(const TextGoldenCase& c, std::string_view bytes) {
  TermModel screen = NewModelScreen(c.Columns, c.Rows);
  FeedModel(screen, bytes);
  return screen;
}

class TextGolden : public ::testing::TestWithParam<TextGoldenCase> {
 protected:
  void SetUp() override {
    const TextGoldenCase& c = GetParam();
    HeadlessReset();
    Recorded = Recording{};
    Recorded.Columns = c.Columns;
    Recorded.Rows = c.Rows;
    Recorded.Style = c.Style;
    ActivePresenter = &RecordingPresenter;
    SetInstalledAdapter(c.Adapter);
    ASSERT_TRUE(GraphicsControl(gcInit));
    GraphicsControl(gcText);
  }

  void TearDown() override {
    GraphicsControl(gcClose);
    ActivePresenter = &HeadlessPresenter;
  }

  // The whole plot, as the prompt loop runs it, ended by a queued key.
  static void Plot(const TextGoldenCase& c) {
    FunctionText = c.Text;
    ZoomFactor = c.Zoom;
    StatusCode = stOk;
    ASSERT_TRUE(Tokenize(FunctionText));
    GraphicsControl(gcGraph);
    HeadlessQueueKey();
    PlotFunction();
  }

  // The end state of the plot drawn whole, in the colours given.
  static std::string WholeBytes(const TextGoldenCase& c, CellColours colours) {
    const FrameView frame = GraphFrame();
    const CellLayout layout = FitPicture(c.Columns, c.Rows, 0, 0, frame.AspectWidth, frame.AspectHeight);
    CellScreen screen;
    std::string bytes;
    DrawCellScreen(bytes, screen, layout, c.Style, colours, c.Columns, frame, DrawnTexts(),
                   DrawnTextsVersion());
    return bytes;
  }
};

TEST_P(TextGolden, SweepLeavesTheReviewedScreen) {
  const TextGoldenCase& c = GetParam();
  Plot(c);
  const TermModel swept = Replayed(c, Recorded.Bytes);
  ASSERT_EQ(swept.Fault, "");
  ASSERT_GT(Recorded.Presents, 600);
  const std::string grid = CellGrid(swept);
  const std::string path = std::string(TALVIR_GOLDEN_DIR) + "/text/" + CaseName(c) + ".txt";
  const char* update = std::getenv("TALVIR_UPDATE_GOLDEN");
  if (update != nullptr && std::string_view(update) == "1") {
    std::ofstream(path, std::ios::binary) << grid;
    return;
  }
  EXPECT_EQ(grid, ReadWhole(path)) << path;
}

// What the sweep's changes leave is what drawing the end state whole gives, cell for
// cell and colour for colour; in true colour the cells are the same, in the palette's
// exact colours.
TEST_P(TextGolden, ChangesAddUpToTheWholeScreen) {
  const TextGoldenCase& c = GetParam();
  Plot(c);
  const TermModel swept = Replayed(c, Recorded.Bytes);
  const TermModel whole = Replayed(c, WholeBytes(c, ccAnsi));
  const TermModel exact = Replayed(c, WholeBytes(c, ccTrue));
  ASSERT_EQ(whole.Fault, "");
  ASSERT_EQ(exact.Fault, "");
  EXPECT_EQ(CellGrid(swept), CellGrid(whole));
  EXPECT_EQ(CellGrid(exact), CellGrid(whole));
  EXPECT_NE(WholeBytes(c, ccTrue).find("\x1b[38;2;"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(PlotScreens, TextGolden, ::testing::ValuesIn(TextGoldenCases),
                         [](const auto& info) { return CaseName(info.param); });

}  // namespace
