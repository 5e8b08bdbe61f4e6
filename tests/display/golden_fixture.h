// SPDX-License-Identifier: MIT
// The fixture of the encoder tests over golden screens: every screen at scales 1 to 3
// (and, for kitty, in every pixel format), its frame loaded before each test.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/display/encoder_frames.h"

struct EncoderCase {
  GoldenScreen Screen;
  int Scale;
  int Payload;   // a KittyPayload; 0 where there is one format only
};

// Every golden screen at scales 1 to 3, in each of the first `payloads` formats.
inline std::vector<EncoderCase> EncoderCases(int payloads) {
  std::vector<EncoderCase> cases;
  for (const GoldenScreen& screen : GoldenScreens)
    for (int scale = 1; scale <= 3; ++scale)
      for (int payload = 0; payload < payloads; ++payload) cases.push_back({screen, scale, payload});
  return cases;
}

// NAME_scaleN, and _FORMAT when the format has a name.
inline std::string EncoderCaseName(const EncoderCase& c, const char* format = nullptr) {
  std::string name = std::string(c.Screen.Name) + "_scale" + std::to_string(c.Scale);
  return format ? name + "_" + format : name;
}

class GoldenFrameTest : public ::testing::TestWithParam<EncoderCase> {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(LoadGoldenFrame(GetParam().Screen, frame, error)) << error;
  }
  int Scale() const { return GetParam().Scale; }
  int PictureHeight() const { return frame.Height * Scale(); }

  OwnedFrame frame;
};
