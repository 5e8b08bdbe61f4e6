// SPDX-License-Identifier: MIT
// PNG files of frames, for --png, for tests and for reviewing golden images: 8-bit RGB
// through libpng, each pixel in the colour the presenter shows it in.
#include <png.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "platform/display/headless.h"

namespace {

// libpng's errors end the write by longjmp without a word: the caller says what failed,
// on one line of its own. Its warnings say nothing a user could act on.
[[noreturn]] void QuietError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void QuietWarning(png_structp, png_const_charp) {}

// The bytes straight to a descriptor, through interruptions and short writes; a failure
// leaves errno as the system set it.
void WriteToDescriptor(png_structp png, png_bytep data, size_t length) {
  const int fd = *static_cast<int*>(png_get_io_ptr(png));
  while (length > 0) {
    const ssize_t written = write(fd, data, length);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) png_error(png, "write error");
    data += written;
    length -= static_cast<size_t>(written);
  }
}

void FlushNothing(png_structp) {}

// Everything the writer owns is released after an error too. The output goes to file,
// or to *fd when file is null.
bool WriteRows(FILE* file, int* fd, int width, int height, const uint8_t* rgb) {
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, QuietError, QuietWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info || setjmp(png_jmpbuf(png))) {
    const int reason = errno;
    png_destroy_write_struct(&png, &info);
    errno = reason;
    return false;
  }
  if (file) png_init_io(png, file);
  else png_set_write_fn(png, fd, WriteToDescriptor, FlushNothing);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y)
    png_write_row(png, rgb + static_cast<size_t>(y) * width * 3);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

// The frame's pixels in their colours, three bytes each.
std::vector<uint8_t> FrameRgb(const FrameView& frame) {
  std::vector<uint8_t> rgb;
  rgb.reserve(static_cast<size_t>(frame.Width) * frame.Height * 3);
  for (size_t i = 0; i < static_cast<size_t>(frame.Width) * frame.Height; ++i) {
    uint32_t colour = PixelColour(frame, frame.Pixels[i]);
    rgb.push_back(static_cast<uint8_t>(colour >> 16));
    rgb.push_back(static_cast<uint8_t>(colour >> 8));
    rgb.push_back(static_cast<uint8_t>(colour));
  }
  return rgb;
}

}  // namespace

bool WriteRgbPng(const std::string& path, int width, int height, const uint8_t* rgb) {
  if (width <= 0 || height <= 0) return false;
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  bool written = WriteRows(file, nullptr, width, height, rgb);
  return std::fclose(file) == 0 && written;
}

bool WriteFramePng(const FrameView& frame, const std::string& path) {
  if (!frame.Pixels) return false;
  return WriteRgbPng(path, frame.Width, frame.Height, FrameRgb(frame).data());
}

bool WriteFramePngTo(const FrameView& frame, int fd) {
  if (!frame.Pixels || frame.Width <= 0 || frame.Height <= 0) return false;
  return WriteRows(nullptr, &fd, frame.Width, frame.Height, FrameRgb(frame).data());
}
