// SPDX-License-Identifier: MIT
// The globals shared by the subsystems: the status byte, the user's request and the
// constants of the dialogue.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "talvir_version.h"

// Values of StatusCode: the last condition that a routine detected.
enum StatusValue : uint8_t {
  stOk = 1,
  stNoGraphics = 2,
  stSyntax = 3,
  stBadInteger = 4,
  stUndefined = 5,
};

extern uint8_t StatusCode;
extern std::string FunctionText;   // at most MaxTextLength characters (platform/text.h)
extern int16_t ZoomFactor;         // pixels per unit on both axes

constexpr int16_t DefaultZoom = 50;
constexpr int16_t MaxZoom = 1000;
constexpr std::string_view VersionText = TalvirVersion;
