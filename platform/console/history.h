// SPDX-License-Identifier: MIT
// The answers kept between runs: each prompt's answers typed at a terminal, recalled with
// Up in this run and the next ones. They live in $XDG_STATE_HOME/talvir/history (by
// default ~/.local/state/talvir/history), read on first use and saved after each answer;
// TALVIR_HISTORY=0 keeps them in this run only. The file never changes the dialogue: a
// missing, unreadable, damaged or unwritable one is silently passed over.
#pragma once

#include <string>
#include <vector>

#include "platform/console/console.h"

// The answers to the prompt that Up recalls, oldest first: those of earlier runs and
// those given in this run.
const std::vector<std::string>& RecalledAnswers(HistorySlot slot);

// Keeps an answer typed at a terminal for recall, and saves it for later runs.
void KeepAnswer(HistorySlot slot, const std::string& answer);
