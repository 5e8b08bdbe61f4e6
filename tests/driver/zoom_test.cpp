// SPDX-License-Identifier: MIT
// The zoom answer's rule that the zoom question and --zoom share: what each answer reads
// as, and that a rejected answer leaves the zoom factor alone.
#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>

#include "driver/zoom.h"

namespace {

constexpr int16_t Untouched = 777;

struct ZoomCase {
  std::string_view answer;
  ZoomReading reading;
  int16_t zoom;   // Untouched for a rejected answer
};

constexpr ZoomCase ZoomCases[] = {
    // answer            reading        zoom
    {"",                 zrAccepted,    50},
    {"100",              zrAccepted,    100},
    {" 100",             zrAccepted,    100},
    {"+7",               zrAccepted,    7},
    {"-250",             zrAccepted,    250},
    {"-1000",            zrAccepted,    1000},
    {"1000",             zrAccepted,    1000},
    {"1",                zrAccepted,    1},
    {"$3E8",             zrAccepted,    1000},
    {"-$1",              zrAccepted,    1},
    {"1001",             zrOutOfRange,  Untouched},
    {"-1001",            zrOutOfRange,  Untouched},
    {"0",                zrOutOfRange,  Untouched},
    {"-0",               zrOutOfRange,  Untouched},
    {"2147483647",       zrOutOfRange,  Untouched},
    {"-2147483648",      zrOutOfRange,  Untouched},
    {"$3E9",             zrOutOfRange,  Untouched},
    {"100 ",             zrNotInteger,  Untouched},
    {" ",                zrNotInteger,  Untouched},
    {"abc",              zrNotInteger,  Untouched},
    {"$",                zrNotInteger,  Untouched},
    {"2147483648",       zrNotInteger,  Untouched},
};

TEST(ZoomAnswerRule, EachAnswerReadsAsItsRuleSays) {
  for (const ZoomCase& c : ZoomCases) {
    int16_t zoom = Untouched;
    EXPECT_EQ(ReadZoomAnswer(c.answer, zoom), c.reading) << '"' << c.answer << '"';
    EXPECT_EQ(zoom, c.zoom) << '"' << c.answer << '"';
  }
}

}  // namespace
