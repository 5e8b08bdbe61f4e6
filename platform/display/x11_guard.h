// SPDX-License-Identifier: MIT
// Keeps the X server from ending the program behind its back (see x11_guard.cpp).
#pragma once

// Once SDL has reached an X display: protocol errors are ignored from now on, and a
// lost connection calls onLost, which must not return and must not touch the display.
// False when the X library is not loaded (another video driver).
bool GuardX11Connection(void (*onLost)());

// The X window whose loss matters: the program's window (0: none).
void GuardWindow(unsigned long window);

// True once when X reported that the guarded window no longer exists: another client
// destroyed it.
bool TakeWindowDestroyed();

// Waits until the X server has answered every request sent so far, so that their errors
// reach the handler that ignores them. display: the Xlib Display; nothing when nullptr.
void SettleX11Errors(void* display);
