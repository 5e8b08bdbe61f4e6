// SPDX-License-Identifier: MIT
// A private X server for end-to-end tests: start Xvfb on a free display, point the
// process or a child at it, look at its windows, take screenshots as RGB pixels, send
// keys and close requests, and stop it again. Every test starts its own server
// and never relies on an existing DISPLAY.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "support/png.h"

struct XServer {
  pid_t Pid = -1;
  int Number = -1;
  std::string DisplayName;     // ":N", for DISPLAY
  int Width = 0;
  int Height = 0;
};

// Starts `Xvfb -displayfd FD -screen 0 WxHxDEPTH -nolisten tcp -noreset` and waits until
// it accepts clients. The server dies with the test process. False if it did not start.
bool StartXvfb(XServer& server, int width = 800, int height = 600, int depth = 24);

// Stops the server (SIGTERM, then SIGKILL) and waits for it. Safe to call twice.
void StopXvfb(XServer& server);

// Points this process's SDL at the server: DISPLAY set, SDL_VIDEODRIVER and
// WAYLAND_DISPLAY unset.
void UseDisplay(const XServer& server);

// The environment of the calling process with DISPLAY set to the server, as
// "NAME=value" entries: for a child such as the real program.
std::vector<std::string> EnvironmentFor(const XServer& server);

struct CommandResult {
  int Status = -1;             // exit code; -1 when it could not run or timed out
  std::string Output;          // standard output
  std::string Errors;          // standard error
};

// Runs an X client (looked up in PATH) against the server, killed after timeoutMs.
CommandResult RunOnDisplay(const XServer& server, const std::vector<std::string>& arguments,
                           int timeoutMs = 10000);

// The id of the first window whose title is exactly title, as xdotool prints it (a
// decimal number); empty if there is none.
std::string FindWindow(const XServer& server, const std::string& title);

// Polls until a window with this title exists and is mapped (or unmapped, when mapped
// is false), at most timeoutMs. Its id, or empty on timeout.
std::string WaitForWindow(const XServer& server, const std::string& title, bool mapped,
                          int timeoutMs = 10000);

// Whether the X server shows the window (map state IsViewable).
bool WindowMapped(const XServer& server, const std::string& window);

struct WindowGeometry {
  int X = 0;                   // of the top-left corner on the screen
  int Y = 0;
  int Width = 0;
  int Height = 0;
};

bool GetWindowGeometry(const XServer& server, const std::string& window, WindowGeometry& geometry);

// The whole screen, or one window's contents, as RGB pixels.
bool TakeScreenshot(const XServer& server, RgbImage& image);
bool TakeWindowShot(const XServer& server, const std::string& window, RgbImage& image);

// Gives the window the keyboard focus and types keys through XTEST, in xdotool's
// notation ("a", "Return", "ctrl+c", "shift").
bool SendKeys(const XServer& server, const std::string& window, const std::string& keys);

// Resizes the window as a window manager would (the server applies it at once: Xvfb
// runs no window manager).
bool ResizeWindow(const XServer& server, const std::string& window, int width, int height);

// Maps or unmaps the window behind its owner's back: on mapping again its contents are
// lost and the owner gets an Expose.
bool MapWindowExternally(const XServer& server, const std::string& window, bool mapped);

// What a window manager sends when the user presses the close button: a WM_PROTOCOLS
// client message with WM_DELETE_WINDOW. (xdotool's windowclose destroys the window
// instead, and windowkill kills its client.)
bool RequestClose(const XServer& server, const std::string& window);
