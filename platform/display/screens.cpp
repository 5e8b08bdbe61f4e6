// SPDX-License-Identifier: MIT
// The choice of the presenter that shows the plot screen. In auto mode the window is
// tried first, then the terminal's own images, then its text cells; the first that
// opens stays the screen for the rest of the run. The window is SDL2's on X11 (first
// when both are there) and our own on Wayland; SDL2's again for a video driver named in
// SDL_VIDEODRIVER (our own Wayland window first when the list allows it). SDL2's window
// is a module loaded only for those two (sdl_module.h), so that libSDL2 is never mapped
// on Wayland or in the terminal; a missing module is no window.
#include "platform/display/screens.h"

#include <poll.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string_view>

#include "platform/console/pacing.h"
#include "platform/console/wait_for.h"
#include "platform/graph/presenter.h"
#include "platform/display/sdl_module.h"
#include "platform/display/image_presenter.h"
#include "platform/display/text_cells_presenter.h"
#include "platform/display/wayland_presenter.h"
#include "platform/display/wayland_probe.h"
#include "platform/display/x11_probe.h"

namespace {

// ---- The window ---------------------------------------------------------------------

const Presenter* Window = nullptr;     // the window's presenter once one opened

// SDL_VIDEODRIVER names no driver, or names this one among its comma-separated list.
bool DriverAllowed(std::string_view driver) {
  const char* named = std::getenv("SDL_VIDEODRIVER");
  std::string_view list = named ? named : "";
  if (list.empty()) return true;
  while (!list.empty()) {
    const size_t comma = std::min(list.find(','), list.size());
    if (list.substr(0, comma) == driver) return true;
    list.remove_prefix(std::min(comma + 1, list.size()));
  }
  return false;
}

bool Use(const Presenter& presenter) {
  if (!presenter.Open()) return false;
  Window = &presenter;
  return true;
}

bool UseSdl() {
  const Presenter* sdl = SdlWindowPresenter();
  return sdl && Use(*sdl);
}

// X11 where its server answers, else Wayland where the compositor can take the window,
// else whatever SDL can reach of the drivers SDL_VIDEODRIVER names. Without a named
// driver nothing else is tried: a silent X server would make SDL wait for it once more.
bool OpenWindow() {
  if (Window) return Window->Open();
  const char* display = std::getenv("DISPLAY");
  const bool x11Wanted = display && *display && DriverAllowed("x11");
  if (x11Wanted && X11ServerAnswers()) return UseSdl();
  const bool wayland = DriverAllowed("wayland") && WaylandReachable() && WaylandCanTakeWindow();
  if (wayland && Use(WaylandPresenter)) return true;
  const char* named = std::getenv("SDL_VIDEODRIVER");
  return named && *named && UseSdl();
}

void WindowMode(int width, int height, int aspectWidth, int aspectHeight) {
  if (Window) Window->SetMode(width, height, aspectWidth, aspectHeight);
}

void WindowShow() {
  if (Window) Window->Show();
}

void WindowHide() {
  if (Window) Window->Hide();
}

void WindowClose() {
  if (Window) Window->Close();
}

void WindowPresent(const FrameView& frame, const FrameChanges& changes) {
  if (Window) Window->Present(frame, changes);
}

// Without a window: the terminal's input and the deadline alone.
WaitOutcome WindowWait(int timeoutMs, int inputFd) {
  if (Window) return Window->Wait(timeoutMs, inputFd);
  std::array<pollfd, 1> input{pollfd{inputFd, POLLIN, 0}};
  return WaitFor(input, {DeadlineIn(timeoutMs)}) == weReady ? woInput : woTimeout;
}

}  // namespace

const Presenter WindowPresenter = {OpenWindow,  WindowMode,    WindowShow, WindowHide,
                                   WindowClose, WindowPresent, WindowWait};

namespace {

// ---- The automatic choice -----------------------------------------------------------

const Presenter* Chosen = nullptr;     // auto mode: the screen that opened first

bool OpenFirst() {
  if (Chosen) return Chosen->Open();
  for (const Presenter* candidate : {&WindowPresenter, &TerminalImagePresenter, &TextCellPresenter}) {
    if (!candidate->Open()) continue;
    Chosen = candidate;
    return true;
  }
  return false;
}

void ChosenMode(int width, int height, int aspectWidth, int aspectHeight) {
  if (Chosen) Chosen->SetMode(width, height, aspectWidth, aspectHeight);
}

void ChosenShow() {
  if (Chosen) Chosen->Show();
}

void ChosenHide() {
  if (Chosen) Chosen->Hide();
}

void ChosenClose() {
  if (Chosen) Chosen->Close();
}

void ChosenPresent(const FrameView& frame, const FrameChanges& changes) {
  if (Chosen) Chosen->Present(frame, changes);
}

WaitOutcome ChosenWait(int timeoutMs, int inputFd) {
  return Chosen ? Chosen->Wait(timeoutMs, inputFd) : woTimeout;
}

const Presenter AutoPresenter = {OpenFirst,  ChosenMode,    ChosenShow, ChosenHide,
                                 ChosenClose, ChosenPresent, ChosenWait};

}  // namespace

void ChooseScreen(ScreenChoice choice) {
  Chosen = nullptr;
  Window = nullptr;
  WantTerminalProtocol(choice == scKitty ? ipKitty : choice == scSixel ? ipSixel : ipAny);
  switch (choice) {
    case scAuto: ActivePresenter = &AutoPresenter; break;
    case scWindow: ActivePresenter = &WindowPresenter; break;
    case scKitty: case scSixel: ActivePresenter = &TerminalImagePresenter; break;
    case scText: ActivePresenter = &TextCellPresenter; break;
  }
}
