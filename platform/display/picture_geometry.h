// SPDX-License-Identifier: MIT
// The geometry of the window's picture: pure arithmetic on sizes and boxes.
#pragma once

// A size or a box in pixels.
struct PictureSize {
  int Width = 0;
  int Height = 0;
  friend bool operator==(const PictureSize&, const PictureSize&) = default;
};

struct PictureBox {
  int X = 0;
  int Y = 0;
  int Width = 0;
  int Height = 0;
  friend bool operator==(const PictureBox&, const PictureBox&) = default;
};

// The picture of a mode at scale 1: the mode's own size when its pixels are square,
// otherwise its width and the height that gives the aspect (640x200 at 4:3: 640x480).
PictureSize PictureShape(int width, int height, int aspectWidth, int aspectHeight);

// The largest whole scale at which the picture fits in 80% of the desktop; at least 1.
int WindowScale(PictureSize picture, PictureSize desktop);

// Where the picture goes in an output of the given size: the largest whole multiple of
// its size that fits, or, when not even scale 1 fits, the largest box of its shape;
// centred, the rest black.
PictureBox FitPicture(PictureSize picture, PictureSize output);

// The largest window, in pixels along each side, whose picture the presenter asks SDL
// for: beyond an 8K display with room to spare, and 256 MB at most.
constexpr int MaxWindowSide = 8192;

// The size to give a window that is size (in the units the window is sized in) and
// pixels (in pixels) large, so that its pixels stay within MaxWindowSide on both sides;
// the size itself when they do.
PictureSize BoundedWindowSize(PictureSize size, PictureSize pixels);
