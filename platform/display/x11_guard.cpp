// SPDX-License-Identifier: MIT
// Xlib's own handlers end the process at once: on any protocol error (another client
// destroying our window is enough) and on a lost connection (the X server went away),
// with no farewell and the terminal left in raw mode. The window is a view and nothing
// more, so a protocol error is ignored, and a lost connection ends the program through
// the normal way out. Xlib is reached through the copy SDL has loaded.
#include "platform/display/x11_guard.h"

#include <X11/Xlib.h>
#include <dlfcn.h>

namespace {

using Sync = int (*)(Display*, Bool);

void (*OnLost)() = nullptr;
Sync SyncConnection = nullptr;
XID Guarded = 0;
bool WindowDestroyed = false;

// A request on the guarded window that X no longer knows: it was destroyed from outside.
int IgnoreProtocolError(Display*, XErrorEvent* error) {
  if (error->error_code == BadWindow && Guarded != 0 && error->resourceid == Guarded)
    WindowDestroyed = true;
  return 0;
}

// Xlib ends the process when this returns, so OnLost ends it first.
int ConnectionLost(Display*) {
  if (OnLost != nullptr) OnLost();
  return 0;
}

}  // namespace

bool GuardX11Connection(void (*onLost)()) {
  void* library = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
  if (library == nullptr) return false;
  using SetError = XErrorHandler (*)(XErrorHandler);
  using SetIOError = XIOErrorHandler (*)(XIOErrorHandler);
  auto setError = reinterpret_cast<SetError>(dlsym(library, "XSetErrorHandler"));
  auto setIOError = reinterpret_cast<SetIOError>(dlsym(library, "XSetIOErrorHandler"));
  auto sync = reinterpret_cast<Sync>(dlsym(library, "XSync"));
  const bool found = setError != nullptr && setIOError != nullptr && sync != nullptr;
  if (found) {
    OnLost = onLost;
    SyncConnection = sync;
    setError(IgnoreProtocolError);
    setIOError(ConnectionLost);
  }
  dlclose(library);
  return found;
}

void GuardWindow(unsigned long window) {
  Guarded = window;
  WindowDestroyed = false;
}

bool TakeWindowDestroyed() {
  const bool destroyed = WindowDestroyed;
  WindowDestroyed = false;
  return destroyed;
}

// The errors of requests still on their way (destroying a window that is already gone)
// arrive now, while the handler above is in place, and not later, after SDL has put
// Xlib's own one back at its end.
void SettleX11Errors(void* display) {
  if (SyncConnection != nullptr && display != nullptr)
    SyncConnection(static_cast<Display*>(display), False);
}
