// SPDX-License-Identifier: MIT
// How the kitty encoder packs a picture's pixels into its commands. The program sends
// one packing, KittyRuns (kitty.h uses it); the benchmarks that chose it, and the tests
// that decode the others, pass their own through the encoders below.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/display/picture_deflate.h"
#include "platform/graph/presenter.h"

struct KittyPacking {
  const char* FormatKeys;   // the keys of the pixel format and compression, each with ","
  std::vector<uint8_t> (*Pack)(const FrameView& frame, int scale, const PicturePart& part);
};

// f=24 deflated (o=z) straight from the frame's runs (DeflatePicture).
extern const KittyPacking KittyRuns;

// AppendKittyFrame and AppendKittyPart of kitty.h, with the pixels packed by packing.
void AppendKittyFrameWith(std::string& out, const FrameView& frame, int scale, uint32_t id,
                          const KittyPacking& packing);
void AppendKittyPartWith(std::string& out, const FrameView& frame, int scale, uint32_t id,
                         int top, int bottom, int left, int right, const KittyPacking& packing);
