// SPDX-License-Identifier: MIT
// The encoders' fuzzing entry: any bytes make two frames, a scale and a rectangle of the
// picture; every encoder writes them and what it wrote is decoded back, as a terminal
// would show it, and compared pixel for pixel with the frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Reads from `data`: width and height (1 to 96 each), the scale (1 to 4), two-colour or
// not, the rectangle's first and end picture row and column (each from -8 to two
// picture sides), then the pixels (missing ones 0); the second frame is the first with
// every pixel changed by the byte after them. Returns what an encoder got wrong, or
// nothing when all were right.
std::string CheckEncoders(const uint8_t* data, size_t size);
