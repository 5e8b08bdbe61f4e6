// SPDX-License-Identifier: MIT
// The program driver: the prompt loop and the whole text dialogue.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// The messages of ReportError, entry n - 1 for the status value n.
constexpr std::array<std::string_view, 5> MessageTable = {
    "Nessun errore.",
    "Non sono riuscito ad inizializzare la modalita` grafica.",
    "Errore di sintassi nella funzione.",
    "Intero non valido.",
    "Funzione non definita in questo punto.",
};

// The program: graphics start, banner, one pass per function, shut-down. Never returns.
[[noreturn]] void Main();

// Asks for a function and, when one was typed, for its zoom factor. False when the
// function text is empty.
bool ReadFunction();

void ShowBanner();

// Writes ErrorLine(status) and a line end.
void ReportError(uint8_t status);

// "Errore: " and the message of a status value from 1 to 5, without a line end: the
// line of ReportError, which --png writes to standard error.
std::string ErrorLine(uint8_t status);

// The exit procedure: thanks the user and waits for a key. Never fails.
void Farewell();
