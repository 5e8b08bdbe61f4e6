// SPDX-License-Identifier: MIT
// A look at the Wayland compositor's globals before the window starts: a compositor
// without a seat (a headless one has none) can take no keys, so it is no display for the
// window (SDL's Wayland driver, the fallback, would crash on it). The client library is
// reached through its own handle, opened and closed again here. A compositor that does
// not answer within the answer time counts as absent, and the signals are acted on
// while it is waited for.
#include "platform/display/wayland_probe.h"

#include <dlfcn.h>
#include <poll.h>

#include <cerrno>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <wayland-client-core.h>

#include "platform/display/answer_wait.h"
#include "platform/runtime.h"

namespace {

// The entry points of the client library this look needs.
struct WaylandLibrary {
  decltype(&wl_display_connect) Connect = nullptr;
  decltype(&wl_display_disconnect) Disconnect = nullptr;
  decltype(&wl_display_get_fd) GetFd = nullptr;
  decltype(&wl_display_flush) Flush = nullptr;
  decltype(&wl_display_prepare_read) PrepareRead = nullptr;
  decltype(&wl_display_read_events) ReadEvents = nullptr;
  decltype(&wl_display_cancel_read) CancelRead = nullptr;
  decltype(&wl_display_dispatch_pending) DispatchPending = nullptr;
  decltype(&wl_proxy_marshal_flags) MarshalFlags = nullptr;
  decltype(&wl_proxy_add_listener) AddListener = nullptr;
  decltype(&wl_proxy_destroy) Destroy = nullptr;
  decltype(&wl_proxy_get_version) GetVersion = nullptr;
  const wl_interface* RegistryInterface = nullptr;
  const wl_interface* CallbackInterface = nullptr;
};

template <typename Entry>
void Find(void* library, const char* name, Entry& entry) {
  entry = reinterpret_cast<Entry>(dlsym(library, name));
}

bool LoadLibrary(void* library, WaylandLibrary& wl) {
  Find(library, "wl_display_connect", wl.Connect);
  Find(library, "wl_display_disconnect", wl.Disconnect);
  Find(library, "wl_display_get_fd", wl.GetFd);
  Find(library, "wl_display_flush", wl.Flush);
  Find(library, "wl_display_prepare_read", wl.PrepareRead);
  Find(library, "wl_display_read_events", wl.ReadEvents);
  Find(library, "wl_display_cancel_read", wl.CancelRead);
  Find(library, "wl_display_dispatch_pending", wl.DispatchPending);
  Find(library, "wl_proxy_marshal_flags", wl.MarshalFlags);
  Find(library, "wl_proxy_add_listener", wl.AddListener);
  Find(library, "wl_proxy_destroy", wl.Destroy);
  Find(library, "wl_proxy_get_version", wl.GetVersion);
  wl.RegistryInterface = static_cast<const wl_interface*>(dlsym(library, "wl_registry_interface"));
  wl.CallbackInterface = static_cast<const wl_interface*>(dlsym(library, "wl_callback_interface"));
  return wl.Connect && wl.Disconnect && wl.GetFd && wl.Flush && wl.PrepareRead &&
         wl.ReadEvents && wl.CancelRead && wl.DispatchPending && wl.MarshalFlags &&
         wl.AddListener && wl.Destroy && wl.GetVersion && wl.RegistryInterface &&
         wl.CallbackInterface;
}

// The globals that matter, as the registry announces them.
struct Offered {
  bool Compositor = false;
  bool Shell = false;
  bool Seat = false;
};

void Announced(void* data, wl_proxy*, uint32_t, const char* interface, uint32_t) {
  Offered& offered = *static_cast<Offered*>(data);
  if (std::strcmp(interface, "wl_compositor") == 0) offered.Compositor = true;
  if (std::strcmp(interface, "xdg_wm_base") == 0) offered.Shell = true;
  if (std::strcmp(interface, "wl_seat") == 0) offered.Seat = true;
}

void Withdrawn(void*, wl_proxy*, uint32_t) {}

// The registry's two events, in the order of its interface.
struct RegistryListener {
  void (*Global)(void*, wl_proxy*, uint32_t, const char*, uint32_t);
  void (*GlobalRemove)(void*, wl_proxy*, uint32_t);
};

constexpr RegistryListener Listener = {Announced, Withdrawn};

// The callback's one event: the compositor has answered every request before it.
struct CallbackListener {
  void (*Done)(void*, wl_proxy*, uint32_t);
};

void Answered(void* data, wl_proxy*, uint32_t) { *static_cast<bool*>(data) = true; }

constexpr CallbackListener SyncListener = {Answered};
constexpr uint32_t SyncRequest = 0;          // wl_display.sync
constexpr uint32_t GetRegistryRequest = 1;   // wl_display.get_registry

// Hands a listener (a record of event handlers, in the order of the interface) to a proxy.
template <typename Handlers>
void Listen(const WaylandLibrary& wl, wl_proxy* proxy, const Handlers& handlers, void* data) {
  wl.AddListener(proxy, reinterpret_cast<void (**)(void)>(const_cast<Handlers*>(&handlers)), data);
}

// Sends what is buffered, waiting for room in the socket within the time.
bool FlushWithin(const WaylandLibrary& wl, wl_display* display, AnswerClock::time_point end) {
  while (wl.Flush(display) < 0) {
    if (errno != EAGAIN) return false;
    const AnswerWait wait = AwaitAnswer(wl.GetFd(display), POLLOUT, end);
    if (wait == awTimeout) return false;
    if (wait == awSignal) CheckSignals();
  }
  return true;
}

// Reads the compositor's events once it has sent some, within the time; false when it
// did not answer in time or the connection failed.
bool ReadWithin(const WaylandLibrary& wl, wl_display* display, AnswerClock::time_point end) {
  for (;;) {
    while (wl.PrepareRead(display) != 0)
      if (wl.DispatchPending(display) < 0) return false;
    if (!FlushWithin(wl, display, end)) {
      wl.CancelRead(display);
      return false;
    }
    const AnswerWait wait = AwaitAnswer(wl.GetFd(display), POLLIN, end);
    if (wait == awReady) return wl.ReadEvents(display) >= 0;
    wl.CancelRead(display);
    if (wait == awTimeout) return false;
    CheckSignals();
  }
}

// A round trip bounded by the answer time: the sync's callback marks the end of the
// answers to the requests sent before it.
bool RoundtripWithin(const WaylandLibrary& wl, wl_display* display) {
  auto* proxy = reinterpret_cast<wl_proxy*>(display);
  wl_proxy* callback = wl.MarshalFlags(proxy, SyncRequest, wl.CallbackInterface,
                                       wl.GetVersion(proxy), 0, nullptr);
  if (!callback) return false;
  bool done = false;
  Listen(wl, callback, SyncListener, &done);
  const AnswerClock::time_point end = AnswerClock::now() + AnswerTime;
  bool working = true;
  while (working && !done) working = ReadWithin(wl, display, end) && wl.DispatchPending(display) >= 0;
  wl.Destroy(callback);
  return done;
}

// The globals of the compositor on the display's connection; none when it does not
// answer in time.
Offered AskGlobals(const WaylandLibrary& wl, wl_display* display) {
  Offered offered;
  auto* proxy = reinterpret_cast<wl_proxy*>(display);
  wl_proxy* registry = wl.MarshalFlags(proxy, GetRegistryRequest, wl.RegistryInterface,
                                       wl.GetVersion(proxy), 0, nullptr);
  if (!registry) return offered;
  Listen(wl, registry, Listener, &offered);
  if (!RoundtripWithin(wl, display)) offered = Offered{};
  wl.Destroy(registry);
  return offered;
}

}  // namespace

bool WaylandReachable() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  const char* display = std::getenv("WAYLAND_DISPLAY");
  return (runtime && *runtime) || (display && display[0] == '/');
}

bool WaylandCanTakeWindow() {
  void* library = dlopen("libwayland-client.so.0", RTLD_NOW | RTLD_LOCAL);
  if (!library) return false;
  WaylandLibrary wl;
  bool usable = false;
  if (LoadLibrary(library, wl)) {
    if (wl_display* display = wl.Connect(nullptr)) {
      const Offered offered = AskGlobals(wl, display);
      usable = offered.Compositor && offered.Shell && offered.Seat;
      wl.Disconnect(display);
    }
  }
  dlclose(library);
  return usable;
}
