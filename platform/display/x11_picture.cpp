// SPDX-License-Identifier: MIT
// The picture kept on the X server and scaled there by RENDER's transform.
#include "platform/display/x11_picture.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrender.h>

#include <bit>

namespace {

struct ServerPicture {
  Display* Connection = nullptr;
  Window Target = 0;
  int FrameWidth = 0;
  int FrameHeight = 0;
  Pixmap Frame = 0;              // the frame at its own size
  GC FrameGc = nullptr;
  Picture Source = 0;            // the frame, with the scaling transform
  Picture Destination = 0;       // the window
  int BoxWidth = 0;              // the size the transform scales to
  int BoxHeight = 0;
};

ServerPicture Server;

// A window of colour channels, in true colour or in direct colour (which SDL prefers,
// with a colour map of identity ramps), of any depth (16, 24, 30 bits): RENDER converts
// the frame's 24-bit pixels into the window's format as it scales them. Palette
// windows (8 bits) are left to the surface.
bool ChannelWindow(const XWindowAttributes& attributes, const XRenderPictFormat* format) {
  const Visual* visual = attributes.visual;
  const bool channels = visual && (visual->c_class == TrueColor || visual->c_class == DirectColor);
  return channels && format && format->type == PictTypeDirect && attributes.depth >= 15;
}

bool Create(Display* display, Window window, int frameWidth, int frameHeight) {
  int eventBase = 0;
  int errorBase = 0;
  if (!XRenderQueryExtension(display, &eventBase, &errorBase)) return false;
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(display, window, &attributes)) return false;
  XRenderPictFormat* windowFormat = XRenderFindVisualFormat(display, attributes.visual);
  XRenderPictFormat* frameFormat = XRenderFindStandardFormat(display, PictStandardRGB24);
  if (!ChannelWindow(attributes, windowFormat) || !frameFormat) return false;
  ServerPicture& s = Server;
  s = ServerPicture{display, window, frameWidth, frameHeight};
  s.Frame = XCreatePixmap(display, window, static_cast<unsigned>(frameWidth),
                          static_cast<unsigned>(frameHeight), 24);
  s.FrameGc = XCreateGC(display, s.Frame, 0, nullptr);
  s.Source = XRenderCreatePicture(display, s.Frame, frameFormat, 0, nullptr);
  s.Destination = XRenderCreatePicture(display, window, windowFormat, 0, nullptr);
  XRenderSetPictureFilter(display, s.Source, FilterNearest, nullptr, 0);
  return true;
}

// The transform from the box to the frame, set when the box changes size.
void ScaleTo(int boxWidth, int boxHeight) {
  ServerPicture& s = Server;
  if (boxWidth == s.BoxWidth && boxHeight == s.BoxHeight) return;
  XTransform transform{};
  transform.matrix[0][0] = XDoubleToFixed(static_cast<double>(s.FrameWidth) / boxWidth);
  transform.matrix[1][1] = XDoubleToFixed(static_cast<double>(s.FrameHeight) / boxHeight);
  transform.matrix[2][2] = XDoubleToFixed(1);
  XRenderSetPictureTransform(s.Connection, s.Source, &transform);
  s.BoxWidth = boxWidth;
  s.BoxHeight = boxHeight;
}

}  // namespace

bool X11PictureReady(void* display, unsigned long window, int frameWidth, int frameHeight) {
  const ServerPicture& s = Server;
  if (s.Connection == display && s.Target == window && s.FrameWidth == frameWidth &&
      s.FrameHeight == frameHeight && s.Source != 0)
    return true;
  X11PictureStop();
  if (!display || window == 0 || frameWidth <= 0 || frameHeight <= 0) return false;
  return Create(static_cast<Display*>(display), window, frameWidth, frameHeight);
}

void X11PictureUpload(const uint32_t* pixels, int frameWidth, int x, int y, int width,
                      int height) {
  ServerPicture& s = Server;
  if (!s.Source || width <= 0 || height <= 0) return;
  // The image describes the rows y..y+height-1 of the frame, of which x..x+width-1 go;
  // made in place, as a sweep step sends two of them (its point and its strip mark).
  XImage image{};
  image.width = frameWidth;
  image.height = height;
  image.format = ZPixmap;
  image.data = const_cast<char*>(reinterpret_cast<const char*>(pixels + static_cast<size_t>(y) * frameWidth));
  image.byte_order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
  image.bitmap_unit = BitmapUnit(s.Connection);
  image.bitmap_bit_order = BitmapBitOrder(s.Connection);
  image.bitmap_pad = 32;
  image.depth = 24;
  image.bytes_per_line = frameWidth * 4;
  image.bits_per_pixel = 32;
  image.red_mask = 0xFF0000;                    // the frame's pixels, whatever the window's
  image.green_mask = 0xFF00;
  image.blue_mask = 0xFF;
  if (!XInitImage(&image)) return;
  XPutImage(s.Connection, s.Frame, s.FrameGc, &image, x, 0, x, y, static_cast<unsigned>(width),
            static_cast<unsigned>(height));
}

void X11PictureShow(const PictureBox& box, int left, int top, int width, int height) {
  ServerPicture& s = Server;
  if (!s.Source || box.Width <= 0 || box.Height <= 0 || width <= 0 || height <= 0) return;
  ScaleTo(box.Width, box.Height);
  XRenderComposite(s.Connection, PictOpSrc, s.Source, 0, s.Destination, left, top, 0, 0,
                   box.X + left, box.Y + top, static_cast<unsigned>(width),
                   static_cast<unsigned>(height));
}

void X11PictureFillBlack(int x, int y, int width, int height) {
  ServerPicture& s = Server;
  if (!s.Destination || width <= 0 || height <= 0) return;
  const XRenderColor black{0, 0, 0, 0xFFFF};
  XRenderFillRectangle(s.Connection, PictOpSrc, s.Destination, &black, x, y,
                       static_cast<unsigned>(width), static_cast<unsigned>(height));
}

void X11PictureFlush() {
  if (Server.Connection) XFlush(Server.Connection);
}

void X11PictureStop() {
  ServerPicture& s = Server;
  if (s.Connection) {
    if (s.Destination) XRenderFreePicture(s.Connection, s.Destination);
    if (s.Source) XRenderFreePicture(s.Connection, s.Source);
    if (s.FrameGc) XFreeGC(s.Connection, s.FrameGc);
    if (s.Frame) XFreePixmap(s.Connection, s.Frame);
    XFlush(s.Connection);
  }
  s = ServerPicture{};
}

void X11PictureForget() { Server = ServerPicture{}; }
