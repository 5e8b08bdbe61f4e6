// SPDX-License-Identifier: MIT
// The answers kept between runs (see history.h) in the browser: the history file's text
// lives in the page's storage under one key, in the file's own format. A save reads the
// stored text again, adds the answer and stores the whole text, so two pages of the same
// site open at once lose none of each other's answers (the storage is one per site and
// its calls never overlap). Storage that is off or full is passed over, as an unwritable
// file is.
#include "platform/console/history.h"

#include <emscripten.h>

#include <cstdlib>
#include <string>

#include "platform/console/history_format.h"

namespace {

AnswerLists Recalled;
bool Loaded = false;

EM_JS(char*, StoredHistory, (), {
  const text = Module.talvirHost.loadHistory();
  if (text === null) return 0;
  const size = lengthBytesUTF8(text) + 1;
  const bytes = _malloc(size);
  stringToUTF8(text, bytes, size);
  return bytes;
});

EM_JS(void, StoreHistory, (const char* text), {
  Module.talvirHost.storeHistory(UTF8ToString(text));
});

// The stored text, or none. The file's bytes are kept as UTF-8 text: an answer is the
// UTF-8 the terminal widget sent, and the format escapes every control byte.
std::string Stored() {
  char* bytes = StoredHistory();
  if (bytes == nullptr) return {};
  std::string text(bytes);
  std::free(bytes);
  return text;
}

void EnsureLoaded() {
  if (Loaded) return;
  Loaded = true;
  Recalled = ParseHistory(Stored(), false);
}

}  // namespace

const std::vector<std::string>& RecalledAnswers(HistorySlot slot) {
  EnsureLoaded();
  return Recalled[slot];
}

void KeepAnswer(HistorySlot slot, const std::string& answer) {
  EnsureLoaded();
  const HistoryEntry entry{slot, answer};
  if (!DecodeEntry(EncodeEntry(entry))) return;   // not an answer a later run could recall
  AddAnswer(Recalled, entry);
  AnswerLists lists = ParseHistory(Stored(), false);
  AddAnswer(lists, entry);
  StoreHistory(FormatHistory(lists).c_str());
}
