// SPDX-License-Identifier: MIT
// The fixed texts of the dialogue: the banner, the error line and the farewell.
#include <string>

#include "driver/driver.h"
#include "common/globals.h"
#include "platform/console/console.h"

void ShowBanner() {
  ConsoleWriteLn("** TALVIR versione " + std::string(VersionText) + ".");
  ConsoleWriteLn("** Scritto dagli sviluppatori di TALVIR, 2026.");
}

std::string ErrorLine(uint8_t status) { return "Errore: " + std::string(MessageTable[status - 1]); }

void ReportError(uint8_t status) { ConsoleWriteLn(ErrorLine(status)); }

void Farewell() {
  ConsoleTryWrite("\n");
  ConsoleTryWrite("Grazie per aver utilizzato questo programma !\n");
  ConsoleTryWrite("Premi un tasto qualsiasi per continuare . . .");
  ConsoleReadKey();
}
