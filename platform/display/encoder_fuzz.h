// One entry for fuzzing the terminal image encoders: any bytes make a frame, a scale and
// a row range, and every encoder runs on them.
#pragma once

#include <cstddef>
#include <cstdint>

// Reads from `data`: width and height (1 to 256 each), the scale (1 to 4), two-colour or
// not, the first and the end picture row (each anywhere from -8 to 2 picture heights),
// then the pixels (missing ones 0). Returns the bytes the encoders wrote.
size_t EncodeFuzzInput(const uint8_t* data, size_t size);
