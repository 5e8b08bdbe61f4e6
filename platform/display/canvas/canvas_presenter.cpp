// SPDX-License-Identifier: MIT
// The canvas presenter: the plot screen on the page's canvas, in place of the terminal
// widget while graphics mode is on. The frame is kept as RGBA pixels in the module's
// memory; a present converts only the changed parts and hands each to the page, which
// puts it on the canvas (putImageData with that part as the dirty rectangle). Its wait
// is the page's promise, which also ends on a key or a tap on the plot screen.
#include <emscripten.h>

#include <cstdint>
#include <vector>

#include "platform/console/web/host.h"
#include "platform/display/screens.h"
#include "platform/graph/presenter.h"

namespace {

std::vector<uint8_t> Rgba;   // the frame as shown, four bytes a pixel
int Width = 0;
int Height = 0;

EM_JS(void, HostMode, (int width, int height, int aspectWidth, int aspectHeight), {
  Module.talvirHost.mode(width, height, aspectWidth, aspectHeight);
});
EM_JS(void, HostShow, (int shown), { Module.talvirHost.show(shown !== 0); });
// The whole frame's pixels go with the part to put: the page makes an image of them in
// place (no copy) and puts only the part.
EM_JS(void, HostPut, (const uint8_t* pixels, int width, int height, int left, int top, int right,
                      int bottom), {
  Module.talvirHost.put(HEAPU8.subarray(pixels, pixels + width * height * 4), width, height,
                        left, top, right - left + 1, bottom - top + 1);
});

void Convert(const FrameView& frame, const FrameArea& area) {
  const auto width = static_cast<size_t>(Width);
  for (int y = area.Top; y <= area.Bottom; ++y) {
    for (int x = area.Left; x <= area.Right; ++x) {
      const size_t at = static_cast<size_t>(y) * width + static_cast<size_t>(x);
      const uint32_t colour = PixelColour(frame, frame.Pixels[at]);
      Rgba[at * 4 + 0] = static_cast<uint8_t>(colour >> 16);
      Rgba[at * 4 + 1] = static_cast<uint8_t>(colour >> 8);
      Rgba[at * 4 + 2] = static_cast<uint8_t>(colour);
      Rgba[at * 4 + 3] = 0xFF;
    }
  }
}

void PutArea(const FrameView& frame, const FrameArea& area) {
  if (area.Bottom < area.Top || area.Right < area.Left) return;
  Convert(frame, area);
  HostPut(Rgba.data(), Width, Height, area.Left, area.Top, area.Right, area.Bottom);
}

bool Open() { return true; }

void SetMode(int width, int height, int aspectWidth, int aspectHeight) {
  Width = width;
  Height = height;
  Rgba.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
  HostMode(width, height, aspectWidth, aspectHeight);
}

void Show() { HostShow(1); }

void Hide() { HostShow(0); }

void Close() {
  HostShow(0);
  Rgba.clear();
  Rgba.shrink_to_fit();
  Width = Height = 0;
}

void Present(const FrameView& frame, const FrameChanges& changes) {
  if (frame.Width != Width || frame.Height != Height)
    SetMode(frame.Width, frame.Height, frame.AspectWidth, frame.AspectHeight);
  if (changes.Whole) {
    PutArea(frame, {0, frame.Height - 1, 0, frame.Width - 1});
    return;
  }
  for (const FrameArea& area : changes.Changed) PutArea(frame, area);
}

WaitOutcome Wait(int timeoutMs, int inputFd) {
  switch (TalvirHostWait(timeoutMs, inputFd >= 0 ? 1 : 0, 1, -1)) {
    case hwInput: return woInput;
    case hwKey: return woKey;
    case hwBreak: return woBreak;
    default: return woTimeout;
  }
}

const Presenter CanvasPresenter = {Open, SetMode, Show, Hide, Close, Present, Wait};

}  // namespace

// In the browser the plot screen has one place, whatever the command line chose.
void ChooseScreen(ScreenChoice) { ActivePresenter = &CanvasPresenter; }
