// SPDX-License-Identifier: MIT
// PNG helpers for tests: reading images, turning frames into images, and comparing an
// image with its expected one, leaving the actual image and a diff for review.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/graph/presenter.h"

struct RgbImage {
  int Width = 0;
  int Height = 0;
  std::vector<uint8_t> Pixels;   // three bytes (red, green, blue) per pixel, row after row

  uint32_t At(int x, int y) const;   // 0xRRGGBB
};

// Reads any PNG as 8-bit RGB. On failure returns false and leaves a reason in error.
bool ReadPng(const std::string& path, RgbImage& image, std::string& error);

bool WritePng(const std::string& path, const RgbImage& image);

// The frame in the colours it is shown in.
RgbImage FrameToRgb(const FrameView& frame);

// Empty when the images are equal. Otherwise a message with the number of differing
// pixels and the first of them (row by row), after writing NAME-actual.png and, when
// the sizes agree, NAME-diff.png (differences red over a dimmed copy of the expected
// image) into directory, which is created if needed.
std::string CompareImages(const RgbImage& expected, const RgbImage& actual,
                          const std::string& directory, const std::string& name);
