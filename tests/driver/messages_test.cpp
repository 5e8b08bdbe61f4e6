// SPDX-License-Identifier: MIT
// The error line that ReportError writes and --png writes to standard error.
#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>

#include "common/globals.h"
#include "driver/driver.h"

namespace {

struct ErrorCase {
  uint8_t status;
  std::string_view line;
};

constexpr ErrorCase ErrorCases[] = {
    // status        line
    {stOk,           "Errore: Nessun errore."},
    {stNoGraphics,   "Errore: Non sono riuscito ad inizializzare la modalita` grafica."},
    {stSyntax,       "Errore: Errore di sintassi nella funzione."},
    {stBadInteger,   "Errore: Intero non valido."},
    {stUndefined,    "Errore: Funzione non definita in questo punto."},
};

TEST(ErrorLine, IsErroreAndTheStatusMessage) {
  for (const ErrorCase& c : ErrorCases) EXPECT_EQ(ErrorLine(c.status), c.line) << int{c.status};
}

}  // namespace
