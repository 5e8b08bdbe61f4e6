// SPDX-License-Identifier: MIT
// The pixel formats the kitty encoder was measured in: the benchmark that chose the one
// the program sends (kpRgbRuns, KittyRuns) and the tests that decode each use them.
#pragma once

#include <cstdint>
#include <string>

#include "platform/graph/presenter.h"

enum KittyPayload : int {
  kpRgb,         // f=24, three bytes a pixel as they are
  kpRgbZlib,     // f=24 deflated (o=z) by zlib
  kpRgbRuns,     // f=24 deflated (o=z) from the frame's runs: what the program sends
  kpRgbaRuns,    // f=32 deflated (o=z) from the frame's runs
};

// AppendKittyFrame, AppendKittyRows and AppendKittyPart of kitty.h in a given format.
void AppendKittyFrameAs(std::string& out, const FrameView& frame, int scale, uint32_t id,
                        KittyPayload payload);
void AppendKittyRowsAs(std::string& out, const FrameView& frame, int scale, uint32_t id,
                       int top, int bottom, KittyPayload payload);
void AppendKittyPartAs(std::string& out, const FrameView& frame, int scale, uint32_t id,
                       int top, int bottom, int left, int right, KittyPayload payload);
