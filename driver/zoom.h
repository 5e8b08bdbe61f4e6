// SPDX-License-Identifier: MIT
// The zoom answer's rule, the same for the zoom question and for --zoom: empty is
// DefaultZoom; otherwise a whole number by the text-to-integer conversion ("$" for
// hexadecimal), its sign dropped, and the magnitude from 1 to MaxZoom.
#pragma once

#include <cstdint>
#include <string_view>

enum ZoomReading : int {
  zrAccepted,      // zoom holds the factor
  zrNotInteger,    // the conversion refused the answer
  zrOutOfRange,    // a whole number whose magnitude is 0 or above MaxZoom
};

// Reads a zoom answer; zoom is set only when it is accepted.
ZoomReading ReadZoomAnswer(std::string_view answer, int16_t& zoom);
