// SPDX-License-Identifier: MIT
// Whole plot screens compared with reviewed golden images in tests/golden/. A failing
// case writes its actual image and a diff next to the build. With TALVIR_UPDATE_GOLDEN=1
// the cases write their screens as the new images instead (the README's "Golden images"
// gives the command).
#include <cstdlib>
#include <string>
#include <string_view>

#include "tests/plot/plot_fixture.h"
#include "tests/support/png.h"

namespace {

struct GoldenCase {
  const char* name;
  int16_t adapter;
  const char* text;
  int16_t zoom;
};

constexpr GoldenCase GoldenCases[] = {
    {"sin_x_zoom50", VGA, "sin(x)", 50},
    {"inverse_x_zoom30", VGA, "1/x", 30},
    {"exp_x_zoom1", VGA, "e x", 1},
    {"syntax_zoom7", VGA, "sqrt(X*x)+cotan (x)-asin(x/2)*(atan 3)", 7},
    {"cga_sin_x_zoom50", CGADriver, "sin(x)", 50},
    {"hercules_x_zoom30", HercMono, "x*x/4-2", 30},
};

class Golden : public PlotTest, public ::testing::WithParamInterface<GoldenCase> {};

TEST_P(Golden, ScreenEqualsItsReviewedImage) {
  const GoldenCase& c = GetParam();
  GraphicsControl(gcClose);
  StartGraphics(c.adapter);
  Plot(c.text, c.zoom);
  std::string path = std::string(TALVIR_GOLDEN_DIR) + "/" + c.name + ".png";
  const char* update = std::getenv("TALVIR_UPDATE_GOLDEN");
  if (update != nullptr && std::string_view(update) == "1") {
    ASSERT_TRUE(WriteFramePng(GraphFrame(), path)) << path;
    return;
  }
  RgbImage actual = FrameToRgb(GraphFrame());
  RgbImage expected;
  std::string error;
  ASSERT_TRUE(ReadPng(path, expected, error)) << error;
  EXPECT_EQ(CompareImages(expected, actual, TALVIR_ACTUAL_DIR, c.name), "");
}

INSTANTIATE_TEST_SUITE_P(PlotScreens, Golden, ::testing::ValuesIn(GoldenCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
