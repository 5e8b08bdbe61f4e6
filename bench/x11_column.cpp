// SPDX-License-Identifier: MIT
// The yardstick of the window's sweep step: a minimal Xlib client with a 640x480
// window that every 100 ms puts one column of 1x480 pixels into it and flushes, as a
// sweep step of the plot window changes one column. It blocks in one ppoll on its
// connection with absolute deadlines, reads events only when they came, and runs until
// it is killed. Usage: talvir_x11_column (DISPLAY names the server).
#include <poll.h>
#include <time.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

constexpr int Width = 640;
constexpr int Height = 480;
constexpr long StepNs = 100'000'000;

timespec Later(timespec time, long ns) {
  time.tv_nsec += ns;
  while (time.tv_nsec >= 1'000'000'000) {
    time.tv_nsec -= 1'000'000'000;
    ++time.tv_sec;
  }
  return time;
}

// What is left until the deadline; zero once it passed.
timespec Left(const timespec& deadline) {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  long long ns = (deadline.tv_sec - now.tv_sec) * 1'000'000'000LL + (deadline.tv_nsec - now.tv_nsec);
  if (ns < 0) ns = 0;
  return {static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
}

bool Passed(const timespec& deadline) {
  const timespec left = Left(deadline);
  return left.tv_sec == 0 && left.tv_nsec == 0;
}

// One column: a pixel lit at a place that moves with the column, the rest black.
void PutColumn(Display* display, Window window, GC gc, XImage* image, std::vector<uint32_t>& pixels,
               int column) {
  for (int y = 0; y < Height; ++y) pixels[y] = 0;
  pixels[(column * 7) % Height] = 0xFFFFFF;
  XPutImage(display, window, gc, image, 0, 0, column, 0, 1, Height);
  XFlush(display);
}

}  // namespace

int main() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "talvir_x11_column: no display\n");
    return 1;
  }
  const int screen = DefaultScreen(display);
  const Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, Width,
                                            Height, 0, 0, BlackPixel(display, screen));
  XStoreName(display, window, "talvir_x11_column");
  XSelectInput(display, window, ExposureMask | KeyPressMask | StructureNotifyMask);
  XMapWindow(display, window);
  const GC gc = XCreateGC(display, window, 0, nullptr);
  std::vector<uint32_t> pixels(Height);
  XImage* image = XCreateImage(display, DefaultVisual(display, screen), 24, ZPixmap, 0,
                               reinterpret_cast<char*>(pixels.data()), 1, Height, 32, 4);
  XFlush(display);
  timespec deadline{};
  clock_gettime(CLOCK_MONOTONIC, &deadline);
  for (int column = 0;; column = (column + 1) % Width) {
    deadline = Later(deadline, StepNs);
    while (!Passed(deadline)) {
      pollfd watched{ConnectionNumber(display), POLLIN, 0};
      const timespec left = Left(deadline);
      if (ppoll(&watched, 1, &left, nullptr) <= 0) continue;
      while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
      }
    }
    PutColumn(display, window, gc, image, pixels, column);
  }
}
