// A frame written to a PNG file whole or not at all.
#pragma once

#include <string>

#include "platform/display.h"

// Writes the frame to a new file beside path, created exclusively (never through a
// link planted at its name), flushes it to the disk and renames it to path. On failure
// nothing is left behind and error says why (the system's text).
bool WritePngFile(const FrameView& frame, const std::string& path, std::string& error);
