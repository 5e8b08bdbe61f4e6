// ReadFunction: the function prompt and the zoom question.
#include <cstdint>
#include <string>

#include "driver/driver.h"
#include "common/globals.h"
#include "platform/console/console.h"
#include "platform/integer.h"

namespace {

// Asks the zoom question once. True when the answer was accepted.
bool AskZoom() {
  ConsoleWrite("Inserire il fattore di zoom [default: " + std::to_string(DefaultZoom) + " X]: ");
  ConsoleFlush();
  std::string answer = ConsoleReadLine(hsZoom);
  ZoomFactor = DefaultZoom;
  if (answer.empty()) return true;
  int32_t number = 0;
  if (!TextToInt32(answer, number)) {
    StatusCode = stBadInteger;
    return false;
  }
  // The magnitude of every 32-bit value, -2^31 included, fits in 32 unsigned bits.
  uint32_t magnitude = number < 0 ? 0u - static_cast<uint32_t>(number) : static_cast<uint32_t>(number);
  // A zoom factor of 0 has no plot (both axes divide by it): it is asked again.
  if (magnitude > static_cast<uint32_t>(MaxZoom) || magnitude == 0) return false;
  ZoomFactor = static_cast<int16_t>(magnitude);
  return true;
}

}  // namespace

bool ReadFunction() {
  StatusCode = stOk;
  ConsoleWrite("Inserire la funzione da disegnare [invio per uscire]: ");
  ConsoleFlush();
  FunctionText = ConsoleReadLine(hsFunction);
  if (FunctionText.empty()) return false;
  while (!AskZoom()) {
  }
  return true;
}
