// SPDX-License-Identifier: MIT
// The window's picture on X11, scaled by the X server: the frame is kept in a pixmap of
// its own size on the server and shown through a scaling transform with the nearest
// filter (the RENDER extension). The program then holds no copy of the picture at the
// window's size, whatever the scale, and a step of a sweep sends only the pixels that
// changed, without waiting for the server.
#pragma once

#include <cstdint>

#include "platform/display/picture_geometry.h"

// Makes ready the picture of frames of the given size for the window (made anew when
// the size changed). False when the server or the window cannot show it so (no RENDER,
// not a window of colour channels): the caller draws the picture itself then.
bool X11PictureReady(void* display, unsigned long window, int frameWidth, int frameHeight);

// Sends the frame's pixels (0x00RRGGBB, frameWidth a row) of the rectangle x, y, width,
// height to the server's copy.
void X11PictureUpload(const uint32_t* pixels, int frameWidth, int x, int y, int width,
                      int height);

// Shows the part left, top, width, height of the box (box coordinates) where the box
// stands in the window, scaled from the server's copy.
void X11PictureShow(const PictureBox& box, int left, int top, int width, int height);

// Paints a rectangle of the window black.
void X11PictureFillBlack(int x, int y, int width, int height);

// Sends what is buffered; nothing waits for the server.
void X11PictureFlush();

// Frees the server's resources (the window may be gone already: its errors are ignored).
void X11PictureStop();

// Forgets everything without talking to the server (the connection is lost).
void X11PictureForget();
