// SPDX-License-Identifier: MIT
// Storage of the shared globals.
#include "common/globals.h"

uint8_t StatusCode = stOk;
std::string FunctionText;
int16_t ZoomFactor = DefaultZoom;
