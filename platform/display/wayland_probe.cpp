// A look at the Wayland compositor's globals before SDL's Wayland driver starts. SDL's
// driver takes a seat for granted and crashes without one (a headless compositor has
// none), so a compositor that lacks one is no display for the window. The client
// library is reached at run time, as SDL does: the program does not link it.
#include "platform/display/wayland_probe.h"

#include <dlfcn.h>

#include <cstdint>
#include <cstring>

#include <wayland-client-core.h>

namespace {

// The entry points of the client library this look needs.
struct WaylandLibrary {
  decltype(&wl_display_connect) Connect = nullptr;
  decltype(&wl_display_disconnect) Disconnect = nullptr;
  decltype(&wl_display_roundtrip) Roundtrip = nullptr;
  decltype(&wl_proxy_marshal_flags) MarshalFlags = nullptr;
  decltype(&wl_proxy_add_listener) AddListener = nullptr;
  decltype(&wl_proxy_destroy) Destroy = nullptr;
  decltype(&wl_proxy_get_version) GetVersion = nullptr;
  const wl_interface* RegistryInterface = nullptr;
};

template <typename Entry>
void Find(void* library, const char* name, Entry& entry) {
  entry = reinterpret_cast<Entry>(dlsym(library, name));
}

bool LoadLibrary(void* library, WaylandLibrary& wl) {
  Find(library, "wl_display_connect", wl.Connect);
  Find(library, "wl_display_disconnect", wl.Disconnect);
  Find(library, "wl_display_roundtrip", wl.Roundtrip);
  Find(library, "wl_proxy_marshal_flags", wl.MarshalFlags);
  Find(library, "wl_proxy_add_listener", wl.AddListener);
  Find(library, "wl_proxy_destroy", wl.Destroy);
  Find(library, "wl_proxy_get_version", wl.GetVersion);
  wl.RegistryInterface = static_cast<const wl_interface*>(dlsym(library, "wl_registry_interface"));
  return wl.Connect && wl.Disconnect && wl.Roundtrip && wl.MarshalFlags && wl.AddListener &&
         wl.Destroy && wl.GetVersion && wl.RegistryInterface;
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
constexpr uint32_t GetRegistryRequest = 1;   // wl_display.get_registry

// The globals of the compositor on the display's connection.
Offered AskGlobals(const WaylandLibrary& wl, wl_display* display) {
  Offered offered;
  auto* proxy = reinterpret_cast<wl_proxy*>(display);
  wl_proxy* registry = wl.MarshalFlags(proxy, GetRegistryRequest, wl.RegistryInterface,
                                       wl.GetVersion(proxy), 0, nullptr);
  if (!registry) return offered;
  wl.AddListener(registry, reinterpret_cast<void (**)(void)>(const_cast<RegistryListener*>(&Listener)),
                 &offered);
  wl.Roundtrip(display);
  wl.Destroy(registry);
  return offered;
}

}  // namespace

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
