// SPDX-License-Identifier: MIT
// The geometry of the window's picture: its shape at scale 1, the scale a new window
// opens at, and where the picture stands in a window of any size.
#include <gtest/gtest.h>

#include "platform/display/picture_geometry.h"

namespace {

struct ShapeCase {
  int width, height;
  PictureSize shape;
};

TEST(PictureGeometry, ModesAreShownAtFourToThree) {
  constexpr ShapeCase cases[] = {
      {640, 480, {640, 480}},   // square pixels: as it is
      {640, 200, {640, 480}},   // CGA high resolution
      {640, 350, {640, 480}},   // EGA
      {720, 348, {720, 540}},   // Hercules
      {320, 200, {320, 240}},   // CGA four colours
  };
  for (const ShapeCase& c : cases)
    EXPECT_EQ(PictureShape(c.width, c.height, 4, 3), c.shape) << c.width << "x" << c.height;
  EXPECT_EQ(PictureShape(640, 200, 0, 0), (PictureSize{640, 200})) << "no aspect: as it is";
}

struct ScaleCase {
  PictureSize picture, desktop;
  int scale;
};

TEST(PictureGeometry, NewWindowTakesTheLargestWholeScaleInFourFifthsOfTheDesktop) {
  constexpr ScaleCase cases[] = {
      {{640, 480}, {800, 600}, 1},     // exactly 80%
      {{640, 480}, {799, 600}, 1},     // not even that: still 1
      {{640, 480}, {1920, 1080}, 1},   // 864 rows are not two pictures
      {{640, 480}, {2560, 1440}, 2},
      {{640, 480}, {3840, 2160}, 3},
      {{720, 540}, {3840, 2160}, 3},
      {{640, 480}, {0, 0}, 1},         // no desktop size known
  };
  for (const ScaleCase& c : cases)
    EXPECT_EQ(WindowScale(c.picture, c.desktop), c.scale)
        << c.desktop.Width << "x" << c.desktop.Height;
}

struct FitCase {
  PictureSize output;
  PictureBox box;
};

TEST(PictureGeometry, PictureFitsInWholeStepsCentredOrAsLargeAsFitsInItsShape) {
  constexpr PictureSize picture{640, 480};
  constexpr FitCase cases[] = {
      {{640, 480}, {0, 0, 640, 480}},
      {{1279, 959}, {319, 239, 640, 480}},   // just short of twice: once, centred
      {{1280, 960}, {0, 0, 1280, 960}},
      {{3000, 960}, {860, 0, 1280, 960}},    // wide: bars left and right
      {{1280, 3000}, {0, 1020, 1280, 960}},  // tall: bars above and below
      {{320, 480}, {0, 120, 320, 240}},      // smaller: its shape, as large as fits
      {{639, 100}, {253, 0, 133, 100}},
      {{1, 1}, {0, 0, 1, 1}},
      {{0, 480}, {0, 0, 0, 0}},
  };
  for (const FitCase& c : cases)
    EXPECT_EQ(FitPicture(picture, c.output), c.box) << c.output.Width << "x" << c.output.Height;
}

struct BoundCase {
  PictureSize size, pixels, bounded;
};

TEST(PictureGeometry, AWindowBeyondTheBoundIsBroughtBackWithinIt) {
  constexpr BoundCase cases[] = {
      {{640, 480}, {640, 480}, {640, 480}},               // within: as it is
      {{8192, 8192}, {8192, 8192}, {8192, 8192}},         // the bound itself
      {{32767, 32767}, {32767, 32767}, {8192, 8192}},     // resized from outside
      {{32767, 480}, {32767, 480}, {8192, 480}},          // one side only
      {{8000, 6000}, {16000, 12000}, {4096, 4096}},       // two pixels a unit
      {{1, 1}, {0, 0}, {1, 1}},                           // no pixels known
  };
  for (const BoundCase& c : cases)
    EXPECT_EQ(BoundedWindowSize(c.size, c.pixels), c.bounded)
        << c.size.Width << "x" << c.size.Height;
}

}  // namespace
