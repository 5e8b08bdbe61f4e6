// SPDX-License-Identifier: MIT
// The zoom answer's conversion and range check.
#include "driver/zoom.h"

#include "common/globals.h"
#include "platform/integer.h"

ZoomReading ReadZoomAnswer(std::string_view answer, int16_t& zoom) {
  if (answer.empty()) {
    zoom = DefaultZoom;
    return zrAccepted;
  }
  int32_t number = 0;
  if (!TextToInt32(answer, number)) return zrNotInteger;
  // The magnitude of every 32-bit value, -2^31 included, fits in 32 unsigned bits.
  const uint32_t magnitude =
      number < 0 ? 0u - static_cast<uint32_t>(number) : static_cast<uint32_t>(number);
  // A zoom factor of 0 has no plot (both axes divide by it).
  if (magnitude == 0 || magnitude > static_cast<uint32_t>(MaxZoom)) return zrOutOfRange;
  zoom = static_cast<int16_t>(magnitude);
  return zrAccepted;
}
