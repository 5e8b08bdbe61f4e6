// SPDX-License-Identifier: MIT
// ReadFunction: the function prompt and the zoom question.
#include <cstdint>
#include <string>

#include "driver/driver.h"
#include "driver/zoom.h"
#include "common/globals.h"
#include "platform/console/console.h"

namespace {

// Asks the zoom question once. True when the answer was accepted; a rejected one leaves
// ZoomFactor at DefaultZoom.
bool AskZoom() {
  ConsoleWrite("Inserire il fattore di zoom [default: " + std::to_string(DefaultZoom) + " X]: ");
  ConsoleCheckSignals();
  const std::string answer = ConsoleReadLine(hsZoom);
  ZoomFactor = DefaultZoom;
  const ZoomReading reading = ReadZoomAnswer(answer, ZoomFactor);
  if (reading == zrNotInteger) StatusCode = stBadInteger;
  return reading == zrAccepted;
}

}  // namespace

bool ReadFunction() {
  StatusCode = stOk;
  ConsoleWrite("Inserire la funzione da disegnare [invio per uscire]: ");
  ConsoleCheckSignals();
  FunctionText = ConsoleReadLine(hsFunction);
  if (FunctionText.empty()) return false;
  while (!AskZoom()) {
  }
  return true;
}
