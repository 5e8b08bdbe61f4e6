// SPDX-License-Identifier: MIT
// Fuzz target: key bytes through the key decoder and the line editor, with everything the
// editor writes replayed on a model terminal. After every key the screen must show the
// prompt followed by exactly the line's text, as writing both afresh would show them,
// and the cursor must stand where the editor's cursor is.
//
// The input: the terminal's width, the prompt, then the bytes the terminal sends, where
// the byte 0x1C (a key that does nothing) and the one after it stand for a change of the
// terminal's width instead.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console/keys.h"
#include "platform/console/line_editor.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/model_terminal.h"

namespace {

constexpr char ResizeMark = 0x1C;

const std::string FunctionPrompt = "Inserire la funzione da disegnare [invio per uscire]: ";
const std::string ZoomPrompt = "Inserire il fattore di zoom [default: 50 X]: ";

// Earlier answers for Up and Down: short, wide, with combining marks, full length.
const std::vector<std::string> History = {
    "sin(x)",
    "\xe6\xbc\xa2\xe5\xad\x97 x \xe6\xbc\xa2\xe5\xad\x97\xe6\xbc\xa2\xe5\xad\x97\xe6\xbc\xa2\xe5\xad\x97"
    "\xe6\xbc\xa2\xe5\xad\x97\xe6\xbc\xa2\xe5\xad\x97\xe6\xbc\xa2\xe5\xad\x97\xe6\xbc\xa2\xe5\xad\x97",
    "e\xcc\x81x\xcc\x81\xcc\x81 a\xcc\x81",
    std::string(126, 'x'),
};

struct Session {
  std::string Prompt;
  TermModel PromptOnly;   // the prompt written on an empty terminal
  LineEditor Editor;
  TermModel Screen;
};

std::string PromptFor(uint8_t choice) {
  switch (choice % 3) {
    case 0: return FunctionPrompt;
    case 1: return ZoomPrompt;
    default: return std::string(choice / 3, '#');
  }
}

// The prompt and a text written afresh, and for each character of the text where the
// next character was to go before it and where it went.
struct Layout {
  TermModel Screen;
  std::vector<TermPlace> Before;    // one more: the place after the text
  std::vector<TermPlace> Landed;    // for characters of no width: none
};

// Combining marks before the line's first character of some width are not shown: they
// would join the prompt's last cell.
Layout LayOut(const Session& s, std::string_view text) {
  Layout layout{s.PromptOnly, {}, {}};
  bool based = false;
  for (size_t at = 0; at < text.size();) {
    const size_t length = CharLength(text, at);
    const std::string_view character = text.substr(at, length);
    const int cells = TextCells(character);
    based = based || cells > 0;
    layout.Before.push_back(NextCharPlace(layout.Screen));
    if (based) FeedModel(layout.Screen, character);
    layout.Landed.push_back(cells > 0 ? layout.Screen.LastPut : TermPlace{-1, -1, false});
    at += length;
  }
  layout.Before.push_back(NextCharPlace(layout.Screen));
  return layout;
}

[[noreturn]] void ScreenFailure(const Session& s, const TermModel& expected, const char* what) {
  std::fprintf(stderr, "width %d, cursor %d, text \"%s\"\nscreen:\n%s\nexpected:\n%s", s.Screen.Width,
               s.Editor.Cursor, s.Editor.Text.c_str(), DumpModel(s.Screen).c_str(), DumpModel(expected).c_str());
  FuzzFailure(__FILE__, __LINE__, what);
}

bool SamePlace(TermPlace a, TermPlace b) { return a.Row == b.Row && a.Column == b.Column; }

// The cursor is right before the character it stands on: where the next character
// would go after the text before it, or (when that character wrapped for want of room)
// on the character itself.
bool CursorRight(const Session& s, const Layout& layout, int cursor) {
  const TermPlace at = NextCharPlace(s.Screen);
  const auto index = static_cast<size_t>(cursor);
  if (SamePlace(at, layout.Before[index])) return true;
  return index < layout.Landed.size() && SamePlace(at, layout.Landed[index]);
}

// The screen shows the prompt and the line, the cursor before character cursor.
void CheckScreenAt(const Session& s, int cursor) {
  const Layout expected = LayOut(s, s.Editor.Text);
  if (!s.Screen.Fault.empty()) ScreenFailure(s, expected.Screen, s.Screen.Fault.c_str());
  if (!SameScreen(s.Screen, expected.Screen))
    ScreenFailure(s, expected.Screen, "the screen does not show the prompt and the line");
  if (!CursorRight(s, expected, cursor))
    ScreenFailure(s, expected.Screen, "the cursor is not where the editor's cursor is");
}

void CheckScreen(const Session& s) { CheckScreenAt(s, s.Editor.Cursor); }

// The break key and the suspend key leave the cursor behind the text.
void CheckScreenAtEnd(const Session& s) { CheckScreenAt(s, CharCount(s.Editor.Text)); }

// After Enter or the end of input the cursor starts the row below the text. When the
// prompt filled its row and the line shows nothing, the row after the prompt may stay
// empty: once the cursor left the prompt's last column it cannot wait there again.
bool FinishedRow(const Session& s, const TermModel& expected) {
  const TermPlace at = s.Screen.Cursor;
  if (at.PendingWrap || at.Column != 0) return false;
  if (at.Row == expected.Cursor.Row) return true;
  const bool nothingShown = TextCells(s.Editor.Text) == 0;
  return nothingShown && s.PromptOnly.Cursor.PendingWrap && at.Row == expected.Cursor.Row + 1;
}

void CheckFinished(const Session& s) {
  const TermModel expected = LayOut(s, s.Editor.Text + "\n").Screen;
  if (!s.Screen.Fault.empty()) ScreenFailure(s, expected, s.Screen.Fault.c_str());
  if (!SameScreen(s.Screen, expected)) ScreenFailure(s, expected, "the finished line is not shown");
  if (!FinishedRow(s, expected)) ScreenFailure(s, expected, "after the line the cursor does not start the next row");
}

void CheckEditor(const LineEditor& editor) {
  const int length = CharCount(editor.Text);
  FUZZ_REQUIRE(length <= MaxLineChars, "the line holds more than its most characters");
  FUZZ_REQUIRE(editor.Cursor >= 0 && editor.Cursor <= length, "the cursor left the line");
}

// The suspend key: the cursor goes behind the text; after the continue the prompt and
// the line are written again on a new row.
void Suspend(Session& s) {
  FeedModel(s.Screen, CursorToEnd(s.Editor));
  CheckScreenAtEnd(s);
  s.Screen = s.PromptOnly;
  FeedModel(s.Screen, RewriteLine(s.Editor));
}

// The terminal changes its width (keeping its rows as they were) and the editor draws the
// prompt and the line again at the new one.
void Resize(Session& s, int width) {
  ResizeModel(s.Screen, width);
  FeedModel(s.Screen, RedrawAtWidth(s.Editor, s.Prompt, width, false));
  s.PromptOnly = NewModelTerminal(width);
  FeedModel(s.PromptOnly, s.Prompt);
  CheckScreen(s);
}

int WidthFrom(uint8_t byte) { return 2 + byte % 159; }

// Applies one key; false when the line is over.
bool Step(Session& s, const Key& key) {
  const EditStep step = EditKey(s.Editor, key);
  FeedModel(s.Screen, step.Output);
  CheckEditor(s.Editor);
  switch (step.Outcome) {
    case eoDone:
    case eoEndOfInput: CheckFinished(s); return false;
    case eoBreak: CheckScreenAtEnd(s); return false;
    case eoSuspend: Suspend(s); break;
    default: break;
  }
  CheckScreen(s);
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  Session s;
  const int width = WidthFrom(data[0]);
  s.Prompt = PromptFor(data[1]);
  s.PromptOnly = NewModelTerminal(width);
  FeedModel(s.PromptOnly, s.Prompt);
  s.Screen = s.PromptOnly;
  s.Editor = StartLine(History, width, ColumnAfter(s.Prompt, width));
  const ControlChars controls;
  std::string_view bytes(reinterpret_cast<const char*>(data + 2), size - 2);
  while (!bytes.empty()) {
    if (bytes.size() >= 2 && bytes[0] == ResizeMark) {
      Resize(s, WidthFrom(static_cast<uint8_t>(bytes[1])));
      bytes.remove_prefix(2);
      continue;
    }
    DecodedKey key = DecodeKey(bytes, controls, false);
    if (key.Used == 0) key = DecodeKey(bytes, controls, true);
    FUZZ_REQUIRE(key.Used > 0 && key.Used <= bytes.size(), "the decoder took no bytes or too many");
    bytes.remove_prefix(key.Used);
    if (!Step(s, key.Decoded)) break;
  }
  return 0;
}
