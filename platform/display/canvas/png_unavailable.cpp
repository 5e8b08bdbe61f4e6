// SPDX-License-Identifier: MIT
// Writing PNG files (see headless.h) in the browser: the module has no file system to
// write one into and no libpng; the page saves the canvas's own pixels instead. Every
// write fails, as a write to a full disk would.
#include <cerrno>

#include "platform/display/headless.h"

bool WriteFramePng(const FrameView&, const std::string&) { return false; }

bool WriteRgbPng(const std::string&, int, int, const uint8_t*) { return false; }

bool WriteFramePngTo(const FrameView&, int) {
  errno = ENOSYS;
  return false;
}
