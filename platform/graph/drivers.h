// SPDX-License-Identifier: MIT
// The driver images linked into the program: for each adapter family the table of its
// graphics modes. Looked up by InitGraph, SetGraphMode, DetectGraph and GetModeRange.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

struct ModeInfo {
  int16_t Mode;
  std::string_view Name;
  int16_t Width;
  int16_t Height;
  uint16_t Colours;                    // 2, 4 or 16
  std::array<uint8_t, 4> FourColours;  // 4-colour modes: palette index of colours 0..3
  int AspectWidth;                     // the shape the picture is shown in
  int AspectHeight;
};

// One adapter family: its driver number and its modes, numbered from 0 upward.
struct DriverFamily {
  int16_t Driver;
  std::string_view Name;
  std::span<const ModeInfo> Modes;
};

// What RegisterBGIdriver receives: a signed image serving one or more families.
struct DriverImage {
  std::string_view Signature;
  std::string_view Name;
  std::span<const DriverFamily> Families;
};

constexpr std::string_view DriverSignature = "TALVIR BGI 1";

// The family of a driver number among the images in the program, or nullptr.
const DriverFamily* FindFamily(int16_t driver);

// The mode of a family, or nullptr when the number is out of its range.
const ModeInfo* FindMode(const DriverFamily& family, int16_t mode);

// True when a registered image serves the driver: only then can InitGraph enter it.
bool DriverRegistered(int16_t driver);
