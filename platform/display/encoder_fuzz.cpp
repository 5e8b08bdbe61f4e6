// The fuzzing entry of the terminal image encoders: bytes to a frame, then every encoder.
#include "platform/display/encoder_fuzz.h"

#include <string>
#include <vector>

#include "platform/display/kitty.h"
#include "platform/display/kitty_payload.h"
#include "platform/display/sixel.h"

namespace {

constexpr size_t HeaderBytes = 8;

int Byte(const uint8_t* data, size_t size, size_t at) { return at < size ? data[at] : 0; }

// A picture row from two bytes: -8 up to two picture heights.
int RowFrom(const uint8_t* data, size_t size, size_t at, int pictureHeight) {
  const int value = Byte(data, size, at) << 8 | Byte(data, size, at + 1);
  return value % (2 * pictureHeight + 9) - 8;
}

}  // namespace

size_t EncodeFuzzInput(const uint8_t* data, size_t size) {
  FrameView frame;
  frame.Width = Byte(data, size, 0) + 1;
  frame.Height = Byte(data, size, 1) + 1;
  const int scale = Byte(data, size, 2) % 4 + 1;
  frame.TwoColour = Byte(data, size, 3) & 1;
  const int top = RowFrom(data, size, 4, frame.Height * scale);
  const int bottom = RowFrom(data, size, 6, frame.Height * scale);
  std::vector<uint8_t> pixels(static_cast<size_t>(frame.Width) * frame.Height);
  for (size_t i = 0; i < pixels.size() && HeaderBytes + i < size; ++i)
    pixels[i] = data[HeaderBytes + i];
  frame.Pixels = pixels.data();
  std::string out;
  AppendSixel(out, frame, scale, top, bottom);
  for (int payload = kpRgb; payload <= kpRgbaRuns; ++payload) {
    AppendKittyFrameAs(out, frame, scale, 1, static_cast<KittyPayload>(payload));
    AppendKittyRowsAs(out, frame, scale, 1, top, bottom, static_cast<KittyPayload>(payload));
  }
  AppendKittyDelete(out, 1);
  return out.size();
}
