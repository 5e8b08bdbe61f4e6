// SPDX-License-Identifier: MIT
// A private headless Weston for end-to-end tests of the window on Wayland: started with
// its own runtime folder and socket, optionally with the test input module (a seat
// with a keyboard and a pointer, driven through a socket), and stopped again. No X
// server is involved: a program started with EnvironmentForWeston sees only Wayland.
#pragma once

#include <string>
#include <vector>

#include "support/png.h"
#include "support/process.h"

struct WestonServer {
  Child Weston;
  std::string RuntimeDir;     // XDG_RUNTIME_DIR of the compositor and its clients, 0700
  std::string Socket;         // WAYLAND_DISPLAY
  std::string InputSocket;    // the input module's command socket; empty without it
};

// Starts `weston --backend=headless-backend.so --use-pixman --shell=desktop-shell.so --debug` of
// the given output size, with the input module when withInput (a compositor without it
// has no seat at all), and waits until its sockets are there. False if it did not start.
bool StartWeston(WestonServer& server, bool withInput, int width = 1024, int height = 768);

// Stops the compositor and its own clients and removes the runtime folder. Safe twice.
void StopWeston(WestonServer& server);

// The calling process's environment for a client of this compositor alone: no DISPLAY,
// no SDL_VIDEODRIVER, WAYLAND_DISPLAY and XDG_RUNTIME_DIR pointing at it.
std::vector<std::string> EnvironmentForWeston(const WestonServer& server);

// A mapped window as the compositor places it: the window's own geometry on the desktop.
struct WestonWindow {
  int X = 0;
  int Y = 0;
  int Width = 0;
  int Height = 0;
  std::string Title;
};

// The windows that are shown now (mapped), through the input module.
bool ListWestonWindows(const WestonServer& server, std::vector<WestonWindow>& windows);

// Polls until a window of this title is shown (or none is, when shown is false), at most
// timeoutMs. True when it came to pass; window is the shown one.
bool WaitForWestonWindow(const WestonServer& server, const std::string& title, bool shown,
                         WestonWindow& window, int timeoutMs = 10000);

// The damage of the windows' commits since the last call (at most the last 256), oldest
// first, as the compositor took it: each commit's bounding box in surface units.
bool TakeWestonDamage(const WestonServer& server, std::vector<WestonWindow>& commits);

// Asks the window of this title to take the size (its geometry, title bar included), as
// a user's resize does.
bool ResizeWestonWindow(const WestonServer& server, const std::string& title, int width,
                        int height);

// Presses the Linux key codes in order and releases them in reverse, on the seat's
// keyboard (the focus is the window the shell last activated).
bool PressWestonKeys(const WestonServer& server, const std::vector<int>& codes);

// Moves the pointer to x,y of the desktop (out of a screenshot's way, say).
bool MoveWestonPointer(const WestonServer& server, int x, int y);

// Moves the pointer to x,y of the desktop and clicks the left button there.
bool ClickWestonAt(const WestonServer& server, int x, int y);

// The whole desktop as RGB pixels, through weston-screenshooter (the compositor runs
// with its debug protocols on for it).
bool TakeWestonScreenshot(const WestonServer& server, RgbImage& image);

// The part of an image inside the box.
RgbImage CropImage(const RgbImage& image, int x, int y, int width, int height);

// Linux key codes (linux/input-event-codes.h) for the tests.
constexpr int WestonKeySpace = 57;
constexpr int WestonKeyLeftCtrl = 29;
constexpr int WestonKeyC = 46;
