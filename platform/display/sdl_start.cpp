// SPDX-License-Identifier: MIT
// The SDL2 window's start: the hints and events set before and after SDL_Init, the
// choice of video driver (the one named in the environment, or SDL's own that can reach
// a display: X11 only where its server answers, Wayland only where its compositor can
// take the window), SDL's start itself with the environment it needs for it, and the
// descriptor of the display connection that the waits block on.
#include "platform/display/wayland_probe.h"
#include "platform/display/x11_guard.h"
#include "platform/display/x11_probe.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

// Last: SDL_syswm.h (through sdl_window.h) brings in Xlib, whose macros must not meet
// the headers above.
#include "platform/display/sdl_window.h"

// ---- Setting up ---------------------------------------------------------------------

// Hints that must be in place before SDL_Init: the program owns its signals, closing
// the window is a request we answer (not an SDL_QUIT), and nothing waits for vsync.
void SdlSetHints() {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");   // a dialogue, not a game
}

// Only key presses and the window's own events are wanted: the rest is never queued,
// so that nothing else wakes a wait.
void SdlIgnoreOtherEvents() {
  constexpr std::array ignored = {
      SDL_KEYUP,           SDL_TEXTINPUT,       SDL_TEXTEDITING,   SDL_KEYMAPCHANGED,
      SDL_MOUSEMOTION,     SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP, SDL_MOUSEWHEEL,
      SDL_FINGERDOWN,      SDL_FINGERUP,        SDL_FINGERMOTION,  SDL_DROPFILE,
      SDL_DROPTEXT,        SDL_DROPBEGIN,       SDL_DROPCOMPLETE,  SDL_CLIPBOARDUPDATE,
      SDL_DISPLAYEVENT,    SDL_TEXTEDITING_EXT,
  };
  for (SDL_EventType type : ignored) SDL_EventState(type, SDL_IGNORE);
  SDL_StopTextInput();
}

// ---- The video driver ---------------------------------------------------------------

namespace {

// Drivers that stand for no display: SDL's offscreen and dummy ones (evdev is the
// dummy with input devices).
bool IsStandIn(std::string_view name) {
  return name == "offscreen" || name == "dummy" || name == "evdev";
}

// The video driver the user named in SDL_VIDEODRIVER; nullptr when none was (an empty
// value names none).
const char* NamedDriver() {
  const char* named = std::getenv("SDL_VIDEODRIVER");
  return named && *named ? named : nullptr;
}

// The drivers of a comma-separated list, in its order.
std::vector<std::string> SplitDrivers(std::string_view list) {
  std::vector<std::string> names;
  while (!list.empty()) {
    const size_t comma = std::min(list.find(','), list.size());
    if (comma > 0) names.emplace_back(list.substr(0, comma));
    list.remove_prefix(std::min(comma + 1, list.size()));
  }
  return names;
}

// The drivers SDL is to try: the ones named, or else SDL's own that can reach a display,
// in SDL's order (X11 before Wayland). X11 only where its server answers in time, and
// Wayland only where its compositor can take the window: SDL's driver crashes on one
// without a seat, and both would wait for a silent server for ever.
std::vector<std::string> CandidateDrivers() {
  std::vector<std::string> names;
  if (const char* named = NamedDriver()) {
    names = SplitDrivers(named);
  } else {
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i)
      if (!IsStandIn(SDL_GetVideoDriver(i))) names.emplace_back(SDL_GetVideoDriver(i));
  }
  std::erase_if(names, [](const std::string& name) {
    if (name == "x11") return !X11ServerAnswers();
    return name == "wayland" && !(WaylandReachable() && WaylandCanTakeWindow());
  });
  return names;
}

}  // namespace

// Tells SDL which drivers to try; false when there is none. The list overrides the
// environment, where an empty SDL_VIDEODRIVER would otherwise make SDL try them all.
// x11First tells whether SDL tries X11 first with a display to reach.
bool SdlChooseDrivers(bool& x11First) {
  const std::vector<std::string> names = CandidateDrivers();
  std::string drivers;
  for (const std::string& name : names) drivers += (drivers.empty() ? "" : ",") + name;
  SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, drivers.c_str(), SDL_HINT_OVERRIDE);
  const char* display = std::getenv("DISPLAY");
  x11First = !names.empty() && names.front() == "x11" && display && *display;
  return !drivers.empty();
}

// SDL 2.26 falls back to its offscreen or dummy driver when no display can be reached.
// Those count as a display only when asked for by name (ChooseDrivers leaves them out;
// this holds whatever SDL ended up with).
bool SdlReachedDisplay() {
  if (NamedDriver()) return true;
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver && !IsStandIn(driver);
}

// The window surface stays in software, no GPU framebuffer behind it, where the video
// driver has a surface of its own (X11 shares one with the server). Wayland and KMSDRM
// have none, and SDL then needs its GPU-backed one. Read at the first window surface.
void SdlChooseFramebuffer() {
  const char* driver = SDL_GetCurrentVideoDriver();
  const std::string_view name = driver ? driver : "";
  if (name == "x11" || IsStandIn(name)) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
}

// ---- SDL's start --------------------------------------------------------------------

namespace {

// An environment variable set for the span of SDL's start and put back afterwards.
struct SavedVariable {
  const char* Name;
  std::string Value;
  bool Was = false;
};

SavedVariable SetFor(const char* name, const char* value, bool keepExisting, bool apply = true) {
  SavedVariable saved{name, {}, false};
  const char* current = std::getenv(name);
  saved.Was = current != nullptr;
  if (current) saved.Value = current;
  if (apply && !(keepExisting && current)) setenv(name, value, 1);
  return saved;
}

void Restore(const SavedVariable& saved) {
  if (saved.Was) {
    setenv(saved.Name, saved.Value.c_str(), 1);
  } else {
    unsetenv(saved.Name);
  }
}

}  // namespace

// SDL's start, without two costs that buy this window nothing. Its keyboard set-up
// opens the X input method, which parses the locale's whole Compose table (most of the
// start-up time); the window reads key presses, never composed text, so the table is
// an empty one. Only for X11: Wayland's keyboard library refuses that file and says so.
// Without a session bus libdbus would launch one (dbus-launch, a daemon
// that outlives the program) for features the window leaves off (text input, screen
// saver inhibition); a bus that exists is used as before.
bool StartSdl(bool x11First) {
  const SavedVariable compose = SetFor("XCOMPOSEFILE", "/dev/null", false, x11First);
  const SavedVariable bus = SetFor("DBUS_SESSION_BUS_ADDRESS", "disabled:", true);
  const bool started = SDL_Init(SDL_INIT_VIDEO) == 0;
  Restore(bus);
  Restore(compose);
  return started;
}

// ---- The display connection ---------------------------------------------------------

namespace {

// The Wayland connection's descriptor, from the client library SDL has already loaded
// (the program does not link it).
int WaylandFd(wl_display* display) {
  void* library = dlopen("libwayland-client.so.0", RTLD_NOW | RTLD_NOLOAD);
  if (!library) return -1;
  using GetFd = int (*)(wl_display*);
  auto getFd = reinterpret_cast<GetFd>(dlsym(library, "wl_display_get_fd"));
  const int fd = getFd ? getFd(display) : -1;
  dlclose(library);
  return fd;
}

}  // namespace

// The display connection's descriptor; on X11 the window is guarded as well.
int SdlDisplayFd(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info)) return -1;
  switch (info.subsystem) {
#if defined(SDL_VIDEO_DRIVER_X11)
    case SDL_SYSWM_X11:
      GuardWindow(info.info.x11.window);
      TheWindow.X11 = info.info.x11.display;
      TheWindow.X11Window = info.info.x11.window;
      return ConnectionNumber(info.info.x11.display);
#endif
#if defined(SDL_VIDEO_DRIVER_WAYLAND)
    case SDL_SYSWM_WAYLAND: return WaylandFd(info.info.wl.display);
#endif
    default: return -1;
  }
}
