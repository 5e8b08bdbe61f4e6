// SPDX-License-Identifier: MIT
// The history file's format, pure: one answer a line, its prompt's letter, a blank and
// the answer, with the backslash and the control bytes written as escapes ("\\", "\xHH");
// every other byte (UTF-8 too) stands for itself. Lines starting with "#" are comments.
// A line that breaks these rules is skipped on its own, so a damaged file loses only its
// damaged lines.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console/console.h"

constexpr size_t KeptAnswers = 500;          // the newest answers kept of each prompt
constexpr int HistorySlots = 2;

// Each prompt's answers, oldest first.
using AnswerLists = std::array<std::vector<std::string>, HistorySlots>;

struct HistoryEntry {
  HistorySlot Slot = hsFunction;
  std::string Answer;
};

// One entry as a line of the file, without the line end.
std::string EncodeEntry(const HistoryEntry& entry);

// The entry a line stands for (without its line end); none for a comment, a damaged line
// or an answer that the line editor could not hold (empty, a line end, too long).
std::optional<HistoryEntry> DecodeEntry(std::string_view line);

// The entries of a file's text, each prompt's last KeptAnswers, oldest first. A text cut
// off at its start (a tail of a longer file) loses its first, partial line.
AnswerLists ParseHistory(std::string_view text, bool cutAtStart);

// Adds an answer to its list as the line editor keeps them (no empty answer, no repeat of
// the newest one), keeping the last KeptAnswers.
void AddAnswer(AnswerLists& lists, const HistoryEntry& entry);

// The whole file's text for the lists: a comment line, then every entry.
std::string FormatHistory(const AnswerLists& lists);
