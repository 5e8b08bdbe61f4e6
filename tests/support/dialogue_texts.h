// SPDX-License-Identifier: MIT
// The program's fixed texts as the end-to-end tests expect them, written once from the
// dialogue's definition and never taken from the program's output.
#pragma once

#include <string_view>

namespace texts {

constexpr std::string_view FirstBannerLine = "** TALVIR versione 1.0.";
constexpr std::string_view Hardware = "* Hardware grafico disponibile";
constexpr std::string_view FunctionPrompt = "Inserire la funzione da disegnare [invio per uscire]: ";
constexpr std::string_view ZoomPrompt = "Inserire il fattore di zoom [default: 50 X]: ";
constexpr std::string_view SyntaxError = "Errore: Errore di sintassi nella funzione.";
constexpr std::string_view NoGraphics =
    "Errore: Non sono riuscito ad inizializzare la modalita` grafica.";
constexpr std::string_view Thanks = "Grazie per aver utilizzato questo programma !";
constexpr std::string_view PressKey = "Premi un tasto qualsiasi per continuare . . .";

// The farewell as written: an empty line, the thanks, the key request with no line end.
constexpr std::string_view Farewell =
    "\nGrazie per aver utilizzato questo programma !\n"
    "Premi un tasto qualsiasi per continuare . . .";

// The prompts as a terminal pane shows them: its capture drops the blank at the end.
constexpr std::string_view ShownFunctionPrompt = FunctionPrompt.substr(0, FunctionPrompt.size() - 1);
constexpr std::string_view ShownZoomPrompt = ZoomPrompt.substr(0, ZoomPrompt.size() - 1);

}  // namespace texts
