// SPDX-License-Identifier: MIT
// A strict kitty graphics decoder for the tests: it keeps the images a terminal would
// keep and applies transmissions, root-frame edits and deletions to them, refusing
// chunks over 4096 bytes, frame edits in more than one chunk (kitty 0.26 drops them),
// malformed base64, a wrong data size or anything but commands.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "tests/support/png.h"

struct KittyScreen {
  std::map<uint32_t, RgbImage> Images;
  int Commands = 0;          // escape codes read
  size_t LargestChunk = 0;   // base64 bytes of the largest one
};

// Applies every command of `text` to `screen`. False with a reason.
bool ApplyKitty(KittyScreen& screen, const std::string& text, std::string& error);
