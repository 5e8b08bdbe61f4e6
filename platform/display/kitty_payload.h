// The pixel formats the kitty encoder can send a picture in, for the benchmarks that
// chose the one AppendKittyFrame and AppendKittyRows use, and for the tests of each.
#pragma once

#include <cstdint>
#include <string>

#include "platform/graph/presenter.h"

enum KittyPayload : int {
  kpRgb,         // f=24, three bytes a pixel as they are
  kpRgbZlib,     // f=24 deflated (o=z) by zlib
  kpRgbRuns,     // f=24 deflated (o=z) from the frame's runs
  kpRgbaRuns,    // f=32 deflated (o=z) from the frame's runs
};

// The format the public encoders use.
extern const KittyPayload KittyChosenPayload;

void AppendKittyFrameAs(std::string& out, const FrameView& frame, int scale, uint32_t id,
                        KittyPayload payload);
void AppendKittyRowsAs(std::string& out, const FrameView& frame, int scale, uint32_t id,
                       int top, int bottom, KittyPayload payload);
void AppendKittyPartAs(std::string& out, const FrameView& frame, int scale, uint32_t id,
                       int top, int bottom, int left, int right, KittyPayload payload);
