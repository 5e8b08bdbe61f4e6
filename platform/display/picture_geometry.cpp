// SPDX-License-Identifier: MIT
// Where the window's picture goes: its shape at scale 1, the scale of a new window, and
// the box it takes in a window of any size. Pure arithmetic, shared by the window and
// its tests.
#include "platform/display/picture_geometry.h"

#include <algorithm>

namespace {

constexpr int ScreenPercent = 80;       // of the desktop that a new window may take

}  // namespace

PictureSize PictureShape(int width, int height, int aspectWidth, int aspectHeight) {
  if (aspectWidth <= 0 || aspectHeight <= 0) return {width, height};
  if (static_cast<long long>(width) * aspectHeight == static_cast<long long>(height) * aspectWidth)
    return {width, height};
  const long long shaped = (2LL * width * aspectHeight + aspectWidth) / (2LL * aspectWidth);
  return {width, static_cast<int>(std::max(1LL, shaped))};
}

int WindowScale(PictureSize picture, PictureSize desktop) {
  if (picture.Width <= 0 || picture.Height <= 0) return 1;
  const int across = desktop.Width * ScreenPercent / 100 / picture.Width;
  const int down = desktop.Height * ScreenPercent / 100 / picture.Height;
  return std::max(1, std::min(across, down));
}

PictureBox FitPicture(PictureSize picture, PictureSize output) {
  if (picture.Width <= 0 || picture.Height <= 0 || output.Width <= 0 || output.Height <= 0)
    return {0, 0, 0, 0};
  const int scale = std::min(output.Width / picture.Width, output.Height / picture.Height);
  PictureSize size{picture.Width * scale, picture.Height * scale};
  if (scale < 1) {
    // Not even scale 1 fits: as large as fits, in the picture's shape.
    const long long byWidth = 1LL * output.Width * picture.Height;
    const long long byHeight = 1LL * output.Height * picture.Width;
    if (byWidth <= byHeight)
      size = {output.Width, static_cast<int>(byWidth / picture.Width)};
    else
      size = {static_cast<int>(byHeight / picture.Height), output.Height};
    size = {std::max(1, size.Width), std::max(1, size.Height)};
  }
  return {(output.Width - size.Width) / 2, (output.Height - size.Height) / 2, size.Width,
          size.Height};
}

namespace {

// One side: as it is when its pixels fit, otherwise shrunk by the same factor that
// brings its pixels down to the bound.
int BoundedSide(int size, int pixels) {
  if (pixels <= MaxWindowSide || size <= 0) return size;
  return std::max(1, static_cast<int>(static_cast<long long>(size) * MaxWindowSide / pixels));
}

}  // namespace

PictureSize BoundedWindowSize(PictureSize size, PictureSize pixels) {
  return {BoundedSide(size.Width, pixels.Width), BoundedSide(size.Height, pixels.Height)};
}
