// SPDX-License-Identifier: MIT
// The Wayland window's frame: a surface with an xdg-shell toplevel titled "TALVIR"
// through libdecor, which draws the title bar and its close button itself where the
// compositor leaves decorations to its clients and asks for server-side ones where it
// offers them. Made on every show and let go on every hide (Wayland has no hidden
// window). Its configure gives the window's size: the mode's at the largest whole
// scale that fits the output, or the one its user gave it; the output's scale gives
// the buffers' density.
#include <libdecor.h>

#include <algorithm>

#include "platform/display/wayland_window.h"

namespace {

constexpr const char* Title = "TALVIR";
constexpr const char* AppId = "talvir";     // the desktop entry's name

// The desktop the window goes on, in surface units: the largest output's.
PictureSize Desktop() {
  PictureSize desktop{0, 0};
  for (const WaylandOutput& output : Wl.Outputs) {
    const PictureSize size{output.Width / output.Scale, output.Height / output.Scale};
    if (size.Width * size.Height > desktop.Width * desktop.Height) desktop = size;
  }
  return desktop;
}

PictureSize NewWindowSize() {
  const PictureSize desktop = Desktop();
  const int scale = desktop.Width > 0 ? WindowScale(Wl.Shape, desktop) : 1;
  return {Wl.Shape.Width * scale, Wl.Shape.Height * scale};
}

// A configure: the size taken (the compositor's, or ours when it leaves it to us), the
// frame told, and the picture drawn anew when the size changed.
void Configure(libdecor_frame* frame, libdecor_configuration* configuration, void*) {
  PictureSize size{0, 0};
  if (!libdecor_configuration_get_content_size(configuration, frame, &size.Width, &size.Height))
    size = {0, 0};
  if (size.Width <= 0 || size.Height <= 0)
    size = Wl.Content.Width > 0 ? Wl.Content : NewWindowSize();
  size = {std::min(size.Width, MaxWindowSide), std::min(size.Height, MaxWindowSide)};
  libdecor_state* state = libdecor_state_new(size.Width, size.Height);
  libdecor_frame_commit(frame, state, configuration);
  libdecor_state_free(state);
  const bool fresh = !Wl.Configured || !(size == Wl.Content);
  Wl.Content = size;
  Wl.Configured = true;
  if (fresh) WaylandRedraw();
  if (!fresh || Wl.Behind) wl_surface_commit(Wl.Surface);
}

void CloseAsked(libdecor_frame*, void*) { Wl.Events.push_back(woClosed); }

void CommitAsked(libdecor_frame*, void*) {
  if (Wl.Surface) wl_surface_commit(Wl.Surface);
}

void DismissPopup(libdecor_frame*, const char*, void*) {}

libdecor_frame_interface FrameInterface = {Configure, CloseAsked, CommitAsked, DismissPopup,
                                           {}, {}, {}, {}, {}, {}, {}, {}, {}, {}};

void SetEntered(wl_output* output, bool entered) {
  for (WaylandOutput& each : Wl.Outputs)
    if (each.Output == output) each.Entered = entered;
  WaylandSurfaceOnOutputs();
}

void Entered(void*, wl_surface*, wl_output* output) { SetEntered(output, true); }
void Left(void*, wl_surface*, wl_output* output) { SetEntered(output, false); }

const wl_surface_listener SurfaceListener = {Entered, Left};

}  // namespace

// The surface and its frame, mapped; drawn at its first configure.
bool WaylandMakeWindow() {
  Wl.Surface = wl_compositor_create_surface(Wl.Compositor);
  if (!Wl.Surface) return false;
  wl_surface_add_listener(Wl.Surface, &SurfaceListener, nullptr);
  WaylandSurfaceOnOutputs();
  Wl.Frame = libdecor_decorate(Wl.Decor, Wl.Surface, &FrameInterface, nullptr);
  if (!Wl.Frame) return false;
  libdecor_frame_set_title(Wl.Frame, Title);
  libdecor_frame_set_app_id(Wl.Frame, AppId);
  libdecor_frame_set_min_content_size(Wl.Frame, std::max(1, Wl.Shape.Width / 4),
                                      std::max(1, Wl.Shape.Height / 4));
  libdecor_frame_map(Wl.Frame);
  return true;
}

void WaylandDropWindow() {
  if (Wl.Frame) libdecor_frame_unref(Wl.Frame);
  if (Wl.Surface) wl_surface_destroy(Wl.Surface);
  Wl.Frame = nullptr;
  Wl.Surface = nullptr;
  WaylandDropBuffers();
  Wl.Configured = false;
  Wl.SurfaceScale = 1;                // a new surface starts at 1
  for (WaylandOutput& output : Wl.Outputs) output.Entered = false;
}

// The buffers' density: the largest scale of the outputs the window is on (of all of
// them before it is on any); a change redraws the window at it.
void WaylandSurfaceOnOutputs() {
  int entered = 0, any = 1;
  for (const WaylandOutput& output : Wl.Outputs) {
    any = std::max(any, output.Scale);
    if (output.Entered) entered = std::max(entered, output.Scale);
  }
  const int scale = entered > 0 ? entered : any;
  if (scale == Wl.BufferScale) return;
  Wl.BufferScale = scale;
  WaylandRedraw();
}
