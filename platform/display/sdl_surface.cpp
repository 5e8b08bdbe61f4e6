// SPDX-License-Identifier: MIT
// The SDL2 window's picture drawn in software: the kept frame laid out on the window
// (its box, and the frame line each screen line shows), scaled by nearest neighbour
// into SDL's window surface with black margins around it, and only the rectangles that
// changed sent to the display. Where the X server scales the picture, drawing goes to
// sdl_x11_path.cpp instead.
#include <algorithm>
#include <array>
#include <cstring>
#include <span>
#include <vector>

// Last: SDL_syswm.h (through sdl_window.h) brings in Xlib, whose macros must not meet
// the headers above.
#include "platform/display/sdl_window.h"

SurfaceLayout Layout;

// ---- The layout of the kept frame ---------------------------------------------------

namespace {

// Which frame line each of count screen lines shows when lines frame lines fill them:
// nearest neighbour, sampled at the middle of the screen line.
std::vector<int> LineSources(int lines, int count) {
  std::vector<int> sources(static_cast<size_t>(std::max(count, 0)));
  for (int i = 0; i < count; ++i)
    sources[i] = static_cast<int>((2LL * i + 1) * lines / (2LL * count));
  return sources;
}

}  // namespace

// Lays the kept frame out on a target (the window's surface, or the window itself when
// the server scales) of the given size; true when the layout was made anew, so the
// whole target is to be drawn.
bool SdlUpdateLayout(SDL_Surface* surface, int width, int height) {
  SurfaceLayout& l = Layout;
  const bool fresh = surface != l.Surface || width != l.SurfaceWidth ||
                     height != l.SurfaceHeight || TheWindow.FrameWidth != l.FrameWidth ||
                     TheWindow.FrameHeight != l.FrameHeight || !(TheWindow.Shape == l.Shape);
  if (!fresh) return false;
  l.Surface = surface;
  l.SurfaceWidth = width;
  l.SurfaceHeight = height;
  l.FrameWidth = TheWindow.FrameWidth;
  l.FrameHeight = TheWindow.FrameHeight;
  l.Shape = TheWindow.Shape;
  l.Box = FitPicture(TheWindow.Shape, {width, height});
  l.RowSource = LineSources(TheWindow.FrameHeight, l.Box.Height);
  l.ColumnSource = LineSources(TheWindow.FrameWidth, l.Box.Width);
  l.Line.assign(surface ? static_cast<size_t>(l.Box.Width) : 0, 0);
  return true;
}

// The part of the box that shows the frame lines first..last: false when it shows none
// of them (a picture smaller than the frame skips lines).
bool SdlBoxLines(const std::vector<int>& sources, int first, int last, int& from, int& to) {
  const auto begin = sources.begin();
  from = static_cast<int>(std::lower_bound(begin, sources.end(), first) - begin);
  to = static_cast<int>(std::upper_bound(begin, sources.end(), last) - begin) - 1;
  return from <= to;
}

// The parts of a target around the picture's box (empty when the picture fills it).
std::array<SDL_Rect, 4> SdlMargins(int width, int height) {
  const PictureBox& box = Layout.Box;
  const int right = box.X + box.Width;
  const int bottom = box.Y + box.Height;
  return {{
      {0, 0, width, box.Y},                                   // above
      {0, bottom, width, height - bottom},                    // below
      {0, box.Y, box.X, box.Height},                          // left
      {right, box.Y, width - right, box.Height},              // right
  }};
}

// ---- The window's surface -----------------------------------------------------------

// A surface the picture can be drawn into: pixels of 2 to 4 bytes in a format of
// colour channels (SDL converts into any of them), not palette indices.
bool SdlUsableSurface(const SDL_Surface* surface) {
  if (!surface || !surface->format || surface->w <= 0 || surface->h <= 0) return false;
  const SDL_PixelFormat& format = *surface->format;
  return !SDL_ISPIXELFORMAT_INDEXED(format.format) && !SDL_ISPIXELFORMAT_FOURCC(format.format) &&
         format.BytesPerPixel >= 2 && format.BytesPerPixel <= 4;
}

// Another client can make the window any size (without a window manager, up to X's
// 32767 pixels a side), and SDL's surface would be as large. A window beyond the bound
// is given a size within it; nothing is drawn until it has it (its resize redraws).
bool SdlWithinBound(SDL_Window* window) {
  PictureSize size, pixels;
  SDL_GetWindowSize(window, &size.Width, &size.Height);
  SDL_GetWindowSizeInPixels(window, &pixels.Width, &pixels.Height);
  const PictureSize bounded = BoundedWindowSize(size, pixels);
  if (bounded == size) return true;
  SDL_SetWindowSize(window, bounded.Width, bounded.Height);
  SDL_GetWindowSizeInPixels(window, &pixels.Width, &pixels.Height);
  return pixels.Width <= MaxWindowSide && pixels.Height <= MaxWindowSide;
}

namespace {

// The window's surface with the layout of the kept frame on it; nullptr when there is
// none. fresh: the layout was made anew, so the whole surface is to be drawn.
SDL_Surface* CurrentSurface(bool& fresh) {
  if (!SdlWithinBound(TheWindow.Window)) return nullptr;
  SDL_Surface* surface = SDL_GetWindowSurface(TheWindow.Window);
  if (!SdlUsableSurface(surface)) return nullptr;
  fresh = SdlUpdateLayout(surface, surface->w, surface->h);
  return surface;
}

// The rows top..bottom and columns left..right of the box (inclusive), scaled from the
// kept frame into the surface. A row that shows the same frame row as the one above it
// is copied from it.
void DrawBoxPart(SDL_Surface* surface, int top, int bottom, int left, int right) {
  const SurfaceLayout& l = Layout;
  const int width = right - left + 1;
  const int bytes = width * surface->format->BytesPerPixel;
  uint8_t* const pixels = static_cast<uint8_t*>(surface->pixels);
  for (int row = top; row <= bottom; ++row) {
    uint8_t* target = pixels + static_cast<ptrdiff_t>(l.Box.Y + row) * surface->pitch +
                      static_cast<ptrdiff_t>(l.Box.X + left) * surface->format->BytesPerPixel;
    if (row > top && l.RowSource[row] == l.RowSource[row - 1]) {
      std::memcpy(target, target - surface->pitch, static_cast<size_t>(bytes));
      continue;
    }
    const uint32_t* source =
        TheWindow.Shown.data() + static_cast<size_t>(l.RowSource[row]) * TheWindow.FrameWidth;
    uint32_t* line = Layout.Line.data();
    for (int i = 0; i < width; ++i) line[i] = source[l.ColumnSource[left + i]];
    SDL_ConvertPixels(width, 1, SDL_PIXELFORMAT_RGB888, line, width * 4, surface->format->format,
                      target, surface->pitch);
  }
}

// Paints the margins of the surface black, so that each pixel is written once.
void FillMargins(SDL_Surface* surface) {
  const Uint32 black = SDL_MapRGB(surface->format, 0, 0, 0);
  for (const SDL_Rect& margin : SdlMargins(surface->w, surface->h))
    if (margin.w > 0 && margin.h > 0) SDL_FillRect(surface, &margin, black);
}

}  // namespace

// ---- Drawing the window -------------------------------------------------------------

// Puts the kept frame on the whole window: black around it, the picture in its box.
void SdlRedraw() {
  if (!TheWindow.Visible || !TheWindow.Window || TheWindow.Shown.empty()) return;
  int width = 0, height = 0;
  if (SdlServerScales(width, height)) {
    SdlRedrawOnServer(width, height);
    return;
  }
  bool fresh = false;
  SDL_Surface* surface = CurrentSurface(fresh);
  if (!surface || SDL_LockSurface(surface) != 0) return;
  FillMargins(surface);
  if (Layout.Box.Width > 0 && Layout.Box.Height > 0)
    DrawBoxPart(surface, 0, Layout.Box.Height - 1, 0, Layout.Box.Width - 1);
  SDL_UnlockSurface(surface);
  SDL_UpdateWindowSurface(TheWindow.Window);
}

// Puts the changed areas of the kept frame on the window, and sends the display only
// their rectangles.
void SdlDrawChanges(std::span<const FrameArea> areas) {
  if (!TheWindow.Visible || !TheWindow.Window) return;
  int width = 0, height = 0;
  if (SdlServerScales(width, height)) {
    if (SdlUpdateLayout(nullptr, width, height)) {
      SdlRedrawOnServer(width, height);
    } else {
      SdlDrawChangesOnServer(areas);
    }
    return;
  }
  bool fresh = false;
  SDL_Surface* surface = CurrentSurface(fresh);
  if (fresh) {
    SdlRedraw();
    return;
  }
  if (!surface || SDL_LockSurface(surface) != 0) return;
  std::vector<SDL_Rect> rects;
  for (const FrameArea& area : areas) {
    int top = 0, bottom = 0, left = 0, right = 0;
    if (!SdlBoxLines(Layout.RowSource, area.Top, area.Bottom, top, bottom) ||
        !SdlBoxLines(Layout.ColumnSource, area.Left, area.Right, left, right))
      continue;
    DrawBoxPart(surface, top, bottom, left, right);
    rects.push_back({Layout.Box.X + left, Layout.Box.Y + top, right - left + 1, bottom - top + 1});
  }
  SDL_UnlockSurface(surface);
  if (!rects.empty())
    SDL_UpdateWindowSurfaceRects(TheWindow.Window, rects.data(), static_cast<int>(rects.size()));
}
