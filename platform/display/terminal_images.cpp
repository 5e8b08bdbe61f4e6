// SPDX-License-Identifier: MIT
// The kitty and sixel routines of the terminal presenter. Kitty images are edited in
// place; sixel strips start at the top-left corner of the text cell that holds their
// first changed pixel, the full picture at the top-left corner with sixel scrolling off,
// and so do changes whose text cells are unknown or off the screen, as images that paint
// the changed part only.
#include "platform/display/terminal_images.h"

#include <string_view>

#include "platform/display/kitty.h"
#include "platform/display/sixel.h"

namespace {

constexpr uint32_t ImageId = 7301;      // the one kitty image of the plot screen

constexpr std::string_view Home = "\x1b[H";
constexpr std::string_view SixelAtOrigin = "\x1b[?80h";   // DECSDM: no scrolling, top-left
constexpr std::string_view SixelAtCursor = "\x1b[?80l";

// xterm drops a sixel image larger than 1000 x 1000 pixels unless told otherwise, and
// a terminal does not say its limit unasked: sixel pictures stay within it.
constexpr int SixelLargest = 1000;
// Kitty keeps an image as four bytes a pixel: a picture of at most 4096 x 4096 pixels is
// at most 64 MiB there, and still fills a 4K screen (3840 x 2160 gives every adapter's
// screen scale 4 or more). A larger reported area only costs memory on both sides.
constexpr int KittyLargest = 4096;

// ---- Kitty --------------------------------------------------------------------------

void KittyWhole(std::string& out, const TerminalPicture& picture) {
  AppendKittyDelete(out, ImageId);
  out += Home;
  AppendKittyFrame(out, picture.Frame, picture.Scale, ImageId);
}

void KittyChange(std::string& out, const TerminalPicture& picture, const FrameArea& change) {
  const int scale = picture.Scale;
  AppendKittyPart(out, picture.Frame, scale, ImageId, change.Top * scale,
                  (change.Bottom + 1) * scale, change.Left * scale, (change.Right + 1) * scale);
}

void KittyRemove(std::string& out) { AppendKittyDelete(out, ImageId); }

// ---- Sixel --------------------------------------------------------------------------

void SixelWhole(std::string& out, const TerminalPicture& picture) {
  out += SixelAtOrigin;
  AppendSixel(out, picture.Frame, picture.Scale, 0, picture.Frame.Height * picture.Scale);
}

// A sixel strip of the changed part: from the top-left corner of the text cell that holds
// its top-left pixel, where the cursor puts it, to its bottom and right edges. False when
// that is not possible: the row height unknown, the strip would reach below the screen
// and scroll it, or its cell lies right of the last column (where the terminal would
// keep the cursor, and the strip go). Where the column width is unknown the strip starts
// at the first column.
bool SixelStrip(std::string& out, const TerminalPicture& picture, const FrameArea& change) {
  const int scale = picture.Scale;
  const TerminalGeometry& geometry = picture.Geometry;
  const int top = change.Top * scale;
  const int bottom = (change.Bottom + 1) * scale;
  if (geometry.CellHeight <= 0) return false;
  const int textRow = top / geometry.CellHeight;
  if ((bottom - 1) / geometry.CellHeight >= geometry.Rows) return false;
  const int textColumn = geometry.CellWidth > 0 ? change.Left * scale / geometry.CellWidth : 0;
  if (textColumn > 0 && textColumn >= geometry.Columns) return false;
  out += SixelAtCursor;
  out += "\x1b[" + std::to_string(textRow + 1) + ";" + std::to_string(textColumn + 1) + "H";
  AppendSixelPart(out, picture.Frame, scale, textRow * geometry.CellHeight, bottom,
                  textColumn * geometry.CellWidth, (change.Right + 1) * scale);
  out += SixelAtOrigin;
  return true;
}

// Where no strip can go: an image at the top-left corner, as the whole picture is, that
// paints the changed part alone and leaves the rest of the picture as it is.
void SixelChange(std::string& out, const TerminalPicture& picture, const FrameArea& change) {
  if (SixelStrip(out, picture, change)) return;
  const int scale = picture.Scale;
  AppendSixelInPlace(out, picture.Frame, scale, change.Top * scale, (change.Bottom + 1) * scale,
                     change.Left * scale, (change.Right + 1) * scale);
}

void SixelRemove(std::string& out) { out += SixelAtCursor; }

}  // namespace

//                                  whole       change       remove       largest
const TerminalImages KittyImages = {KittyWhole, KittyChange, KittyRemove, KittyLargest};
const TerminalImages SixelImages = {SixelWhole, SixelChange, SixelRemove, SixelLargest};
