// SPDX-License-Identifier: MIT
// The Wayland window presenter: its table, the connection to the compositor and the
// globals it offers (compositor, shared memory, seat, outputs), and the kept frame in
// the window's colours, from which every buffer is drawn. The frame and its life live
// in wayland_frame.cpp, the buffers in wayland_buffers.cpp, the keys in
// wayland_keys.cpp, the pointer's arrow in wayland_pointer.cpp, the events and the wait
// in wayland_wait.cpp.
#include "platform/display/wayland_presenter.h"

#include <libdecor.h>

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

#include "platform/runtime.h"
#include "platform/display/wayland_window.h"

WaylandState Wl;

namespace {

// ---- Outputs ------------------------------------------------------------------------

WaylandOutput* OutputOf(wl_output* output) {
  for (WaylandOutput& each : Wl.Outputs)
    if (each.Output == output) return &each;
  return nullptr;
}

void OutputGeometry(void*, wl_output*, int32_t, int32_t, int32_t, int32_t, int32_t,
                    const char*, const char*, int32_t) {}

void OutputMode(void*, wl_output* output, uint32_t flags, int32_t width, int32_t height, int32_t) {
  WaylandOutput* known = OutputOf(output);
  if (!known || !(flags & WL_OUTPUT_MODE_CURRENT)) return;
  known->Width = width;
  known->Height = height;
}

void OutputDone(void*, wl_output*) { WaylandSurfaceOnOutputs(); }

void OutputScale(void*, wl_output* output, int32_t factor) {
  if (WaylandOutput* known = OutputOf(output)) known->Scale = std::max(1, factor);
}

void OutputText(void*, wl_output*, const char*) {}

const wl_output_listener OutputListener = {OutputGeometry, OutputMode, OutputDone, OutputScale,
                                           OutputText,     OutputText};

// ---- The registry -------------------------------------------------------------------

template <typename Proxy>
Proxy* Bind(wl_registry* registry, uint32_t name, const wl_interface* interface,
            uint32_t offered, uint32_t wanted) {
  return static_cast<Proxy*>(wl_registry_bind(registry, name, interface, std::min(offered, wanted)));
}

void Announced(void*, wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
  const std::string_view global = interface;
  if (global == "wl_compositor" && !Wl.Compositor) {
    Wl.Compositor = Bind<wl_compositor>(registry, name, &wl_compositor_interface, version, 4);
  } else if (global == "wl_shm" && !Wl.Shm) {
    Wl.Shm = Bind<wl_shm>(registry, name, &wl_shm_interface, version, 1);
  } else if (global == "wl_seat" && !Wl.Seat) {
    Wl.Seat = Bind<wl_seat>(registry, name, &wl_seat_interface, version, 5);
    WaylandWatchSeat(Wl.Seat);
  } else if (global == "wl_output") {
    auto* output = Bind<wl_output>(registry, name, &wl_output_interface, version, 2);
    Wl.Outputs.push_back({output, name, 1, 0, 0, false});
    wl_output_add_listener(output, &OutputListener, nullptr);
  }
}

void Withdrawn(void*, wl_registry*, uint32_t name) {
  std::erase_if(Wl.Outputs, [name](const WaylandOutput& output) {
    if (output.Name != name) return false;
    wl_output_destroy(output.Output);
    return true;
  });
  WaylandSurfaceOnOutputs();
}

const wl_registry_listener RegistryListener = {Announced, Withdrawn};

// libdecor's own errors (a compositor without the shell it needs): its frame is not
// made, so the window does not show, and nothing else is to be done.
void DecorError(libdecor*, libdecor_error, const char*) {}

libdecor_interface DecorInterface = {DecorError, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}};

// ---- Opening and closing ------------------------------------------------------------

// Everything made on the connection let go, the connection closed.
void Disconnect() {
  WaylandDropWindow();
  WaylandForgetPointer();
  WaylandForgetKeys();
  if (Wl.Decor) libdecor_unref(Wl.Decor);
  for (const WaylandOutput& output : Wl.Outputs) wl_output_destroy(output.Output);
  if (Wl.Seat) wl_seat_destroy(Wl.Seat);
  if (Wl.Shm) wl_shm_destroy(Wl.Shm);
  if (Wl.Compositor) wl_compositor_destroy(Wl.Compositor);
  if (Wl.Registry) wl_registry_destroy(Wl.Registry);
  if (Wl.Display) wl_display_disconnect(Wl.Display);
  Wl = WaylandState{};
}

bool Connect() {
  Wl.Display = wl_display_connect(nullptr);
  if (!Wl.Display) return false;
  Wl.Registry = wl_display_get_registry(Wl.Display);
  wl_registry_add_listener(Wl.Registry, &RegistryListener, nullptr);
  // The globals, then the seat's capabilities and the outputs' modes.
  if (!WaylandRoundtrip() || !WaylandRoundtrip()) return false;
  if (!Wl.Compositor || !Wl.Shm || !Wl.Seat) return false;
  Wl.Decor = libdecor_new(Wl.Display, &DecorInterface);
  return Wl.Decor != nullptr;
}

bool Open() {
  if (Wl.Display) return true;
  Wl = WaylandState{};
  if (Connect()) return true;
  Disconnect();
  return false;
}

void Close() {
  if (Wl.Display) Disconnect();
  Wl = WaylandState{};
}

// ---- The kept frame -----------------------------------------------------------------

// Every pixel value as 0xFFRRGGBB (the buffers' XRGB8888), for both kinds of frame. The
// unused byte is set all the same: a compositor that copies opaque pixels as they are
// into a picture with alpha (Weston's screenshots) would otherwise make them clear.
constexpr ColourTable SixteenColours = MakeColourTable(false, WaylandOpaque);
constexpr ColourTable TwoColours = MakeColourTable(true, WaylandOpaque);

void ConvertArea(const FrameView& frame, const FrameArea& area) {
  const ColourTable& colours = frame.TwoColour ? TwoColours : SixteenColours;
  for (int row = area.Top; row <= area.Bottom; ++row) {
    const size_t start = static_cast<size_t>(row) * frame.Width;
    const uint8_t* source = frame.Pixels + start;
    uint32_t* shown = Wl.Shown.data() + start;
    for (int x = area.Left; x <= area.Right; ++x) shown[x] = colours[source[x]];
  }
}

// Takes the shape of a frame; true when it differs from the kept one (made anew, black).
bool TakeShape(const FrameView& frame) {
  const bool same = frame.Width == Wl.FrameWidth && frame.Height == Wl.FrameHeight &&
                    frame.TwoColour == Wl.TwoColour && !Wl.Shown.empty();
  if (same) return false;
  Wl.FrameWidth = frame.Width;
  Wl.FrameHeight = frame.Height;
  Wl.TwoColour = frame.TwoColour;
  Wl.Shape = PictureShape(frame.Width, frame.Height, frame.AspectWidth, frame.AspectHeight);
  Wl.Shown.assign(static_cast<size_t>(frame.Width) * frame.Height, WaylandOpaque);
  return true;
}

void Present(const FrameView& frame, const FrameChanges& changes) {
  if (!Wl.Display || !frame.Pixels || frame.Width <= 0 || frame.Height <= 0) return;
  if (TakeShape(frame) || changes.Whole) {
    ConvertArea(frame, {0, frame.Height - 1, 0, frame.Width - 1});
    WaylandRedraw();
  } else {
    for (const FrameArea& area : changes.Changed) ConvertArea(frame, area);
    if (!changes.Changed.empty()) WaylandDrawChanges(changes.Changed);
  }
  WaylandFlush();
}

// A new mode: the frame kept black in its shape; a new window takes its size.
void SetMode(int width, int height, int aspectWidth, int aspectHeight) {
  if (!Wl.Display || width <= 0 || height <= 0) return;
  const PictureSize shape = PictureShape(width, height, aspectWidth, aspectHeight);
  if (width != Wl.FrameWidth || height != Wl.FrameHeight || !(shape == Wl.Shape)) Wl.Content = {};
  Wl.FrameWidth = width;
  Wl.FrameHeight = height;
  Wl.Shape = shape;
  Wl.TwoColour = false;
  Wl.Shown.assign(static_cast<size_t>(width) * height, WaylandOpaque);
}

void Show() {
  if (!Wl.Display || Wl.Frame) return;
  if (!WaylandMakeWindow()) WaylandDropWindow();
  WaylandFlush();
}

void Hide() {
  if (!Wl.Display) return;
  WaylandDropWindow();
  Wl.Events.clear();
  WaylandFlush();
}

WaitOutcome Wait(int timeoutMs, int inputFd) { return WaylandWait(timeoutMs, inputFd); }

}  // namespace

// The compositor went away: nothing may reach it again, so everything is forgotten as
// if it had never been, and the program ends as after any fault, farewell included.
void WaylandLost() {
  static WaylandState Forgotten;   // kept, never used again: nothing of it is freed
  WaylandDropPointer();
  Forgotten = std::move(Wl);
  Wl = WaylandState{};
  FatalError("Errore: la connessione con il display e` stata interrotta.", 1);
}

const Presenter WaylandPresenter = {Open, SetMode, Show, Hide, Close, Present, Wait};
