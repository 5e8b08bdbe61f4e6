// SPDX-License-Identifier: MIT
// The image protocols of the terminal presenter, each a constant record of the routines
// that put the plot screen's picture on the terminal: the whole picture, a changed part
// of it, and its removal. Kitty edits its one image in place; sixel paints strips.
#pragma once

#include <string>

#include "platform/graph/presenter.h"
#include "platform/display/terminal_size.h"

// What a protocol draws: the frame, at a whole scale, on a screen of that geometry.
struct TerminalPicture {
  FrameView Frame;
  int Scale = 1;
  TerminalGeometry Geometry;
};

struct TerminalImages {
  // Appends the whole picture at the top-left corner, in place of the one shown before.
  void (*DrawWhole)(std::string& out, const TerminalPicture& picture);
  // Appends the changed rectangle (frame rows and columns) over the whole picture drawn.
  void (*DrawChange)(std::string& out, const TerminalPicture& picture, const FrameArea& change);
  // Appends what takes the picture off before the screen is cleared.
  void (*Remove)(std::string& out);
  int Largest;     // the largest side of a picture the terminal surely shows, in pixels
};

extern const TerminalImages KittyImages;
extern const TerminalImages SixelImages;
