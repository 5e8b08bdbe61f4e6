// SPDX-License-Identifier: MIT
// The text-to-integer conversion of the zoom answer.
#pragma once

#include <cstdint>
#include <string_view>

// Converts text to a signed 32-bit integer: leading spaces skipped, one optional sign,
// then decimal digits or "$" and hexadecimal digits (either case), at least one digit,
// nothing after them, and the signed value within the 32-bit range. False otherwise,
// with result untouched.
bool TextToInt32(std::string_view text, int32_t& result);
