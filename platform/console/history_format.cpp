// SPDX-License-Identifier: MIT
// The history file's lines: escaping, parsing and writing them.
#include "platform/console/history_format.h"

#include "platform/console/keys.h"
#include "platform/console/line_editor.h"

namespace {

// The prompt's letter at the start of a line.
//                                      hsFunction  hsZoom
constexpr std::array<char, HistorySlots> SlotLetters = {'f', 'z'};

constexpr std::string_view Header = "# TALVIR history: f function answers, z zoom answers";

constexpr std::string_view HexDigits = "0123456789abcdef";

bool IsControl(unsigned char byte) { return byte < 0x20 || byte == 0x7F; }

int HexValue(char digit) {
  const size_t at = HexDigits.find(static_cast<char>(digit | 0x20));
  return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

std::optional<HistorySlot> SlotOf(char letter) {
  for (int slot = 0; slot < HistorySlots; ++slot) {
    if (SlotLetters[slot] == letter) return static_cast<HistorySlot>(slot);
  }
  return std::nullopt;
}

// The bytes an escaped text stands for; none when an escape is broken or a control
// byte stands unescaped.
std::optional<std::string> Unescape(std::string_view text) {
  std::string bytes;
  for (size_t at = 0; at < text.size(); ++at) {
    const char c = text[at];
    if (IsControl(static_cast<unsigned char>(c))) return std::nullopt;
    if (c != '\\') {
      bytes += c;
    } else if (at + 1 < text.size() && text[at + 1] == '\\') {
      bytes += '\\';
      at += 1;
    } else if (at + 3 < text.size() && text[at + 1] == 'x' && HexValue(text[at + 2]) >= 0 &&
               HexValue(text[at + 3]) >= 0) {
      bytes += static_cast<char>(HexValue(text[at + 2]) * 16 + HexValue(text[at + 3]));
      at += 3;
    } else {
      return std::nullopt;
    }
  }
  return bytes;
}

// An answer the line editor could have given: not empty, no line end, not too long.
bool Holdable(std::string_view answer) {
  return !answer.empty() && answer.find_first_of("\r\n") == std::string_view::npos &&
         CharCount(answer) <= MaxLineChars;
}

// Drops the oldest answers beyond limit.
void KeepNewest(std::vector<std::string>& list, size_t limit) {
  if (list.size() > limit) list.erase(list.begin(), list.end() - static_cast<std::ptrdiff_t>(limit));
}

}  // namespace

std::string EncodeEntry(const HistoryEntry& entry) {
  std::string line = {SlotLetters[entry.Slot], ' '};
  for (const char c : entry.Answer) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\\') line += "\\\\";
    else if (IsControl(byte)) line += {'\\', 'x', HexDigits[byte >> 4], HexDigits[byte & 15]};
    else line += c;
  }
  return line;
}

std::optional<HistoryEntry> DecodeEntry(std::string_view line) {
  if (line.size() < 3 || line[1] != ' ') return std::nullopt;
  const std::optional<HistorySlot> slot = SlotOf(line[0]);
  if (!slot) return std::nullopt;
  std::optional<std::string> answer = Unescape(line.substr(2));
  if (!answer || !Holdable(*answer)) return std::nullopt;
  return HistoryEntry{*slot, std::move(*answer)};
}

AnswerLists ParseHistory(std::string_view text, bool cutAtStart) {
  AnswerLists lists;
  if (cutAtStart) {
    const size_t firstEnd = text.find('\n');
    text.remove_prefix(firstEnd == std::string_view::npos ? text.size() : firstEnd + 1);
  }
  while (!text.empty()) {
    const size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    const std::optional<HistoryEntry> entry = DecodeEntry(line);
    if (!entry) continue;
    std::vector<std::string>& list = lists[entry->Slot];
    RememberAnswer(list, entry->Answer);
    // Trimmed now and then, not at every line: a long file stays a linear read.
    if (list.size() >= 2 * KeptAnswers) KeepNewest(list, KeptAnswers);
  }
  for (std::vector<std::string>& list : lists) KeepNewest(list, KeptAnswers);
  return lists;
}

void AddAnswer(AnswerLists& lists, const HistoryEntry& entry) {
  std::vector<std::string>& list = lists[entry.Slot];
  RememberAnswer(list, entry.Answer);
  KeepNewest(list, KeptAnswers);
}

std::string FormatHistory(const AnswerLists& lists) {
  std::string text(Header);
  text += '\n';
  for (int slot = 0; slot < HistorySlots; ++slot) {
    for (const std::string& answer : lists[slot]) {
      text += EncodeEntry({static_cast<HistorySlot>(slot), answer});
      text += '\n';
    }
  }
  return text;
}
