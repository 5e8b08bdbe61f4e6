// SPDX-License-Identifier: MIT
// What the tests that run the real program with its window share: the window's title,
// the dialogue's texts they wait for, their time limits, and how the program is started.
#pragma once

#include <string>
#include <vector>

#include "tests/support/dialogue_texts.h"
#include "tests/support/process.h"

namespace program_run {

constexpr const char* Title = "TALVIR";
inline const std::string FunctionPrompt(texts::FunctionPrompt);
inline const std::string Farewell(texts::Farewell);
constexpr int PromptTimeoutMs = 10000;
constexpr int SweepTimeoutMs = 150000;   // the sweep itself takes 64 s

// What the program writes when it finds no display: the message, then the farewell.
inline const std::string NoGraphics = std::string(texts::NoGraphics) + "\n" + Farewell;

// The program with its standard streams on pipes, in the given environment.
inline ChildOptions Program(std::vector<std::string> environment) {
  return ChildOptions{{TALVIR_PROGRAM}, std::move(environment), coPipe};
}

}  // namespace program_run
