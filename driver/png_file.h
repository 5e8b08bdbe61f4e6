// SPDX-License-Identifier: MIT
// A frame written as a PNG to what a file name stands for: a file replaced whole or not
// at all, or a FIFO, a device or standard output written in place.
#pragma once

#include <string>

#include "platform/graph/presenter.h"

// The name that stands for standard output.
inline constexpr const char* StandardOutputName = "-";

// Writes the frame to path, by what stands there:
// - a regular file or nothing: a new file beside it, created exclusively (never through a
//   link planted at its name), flushed to the disk and renamed to path, so that path
//   holds the old file or the whole new one; a symbolic link is followed first, and the
//   file it names is replaced the same way in its own folder;
// - a FIFO, a character device or "-" (standard output): written in place, as a stream;
// - anything else (a folder, a socket) is refused.
// On failure no temporary file is left and error says why (the system's text, one line).
// A signal that ends the program meanwhile leaves none either (DiscardReplacement).
bool WritePngFile(const FrameView& frame, const std::string& path, std::string& error);

