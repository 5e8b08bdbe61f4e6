// SPDX-License-Identifier: MIT
// The line editor's core: keys change the line, and the terminal is told the least that
// shows the change. The text may span several rows. Places are worked out the way a
// terminal puts what it is sent: a character that fills a row leaves the cursor in the
// last column until the next one comes (the pending wrap), a wide character that does
// not fit in the last column goes to the next row, and a combining mark joins the cell
// before it. Every row boundary inside the text is crossed by the terminal's own wrap,
// so a terminal that rewraps its lines on a resize keeps the line whole.
#include "platform/console/line_editor.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/console/visible.h"

namespace {

constexpr int NoWrap = 1 << 28;   // the columns of a terminal whose width is unknown

constexpr char EraseBelow[] = "\x1b[J";     // from the cursor to the end of the screen
constexpr char EraseRowEnd[] = "\x1b[K";    // from the cursor to the end of its row
// After a row filled at the text's end: a blank makes the terminal wrap, and is erased.
constexpr char WrapFilledRow[] = " \r\x1b[K";

// A place in rows below the prompt's last row, and columns. Column == width: the row is
// full and the terminal's cursor waits in its last column for the next character.
struct CellPos {
  int Row = 0;
  int Column = 0;
};

bool Before(CellPos a, CellPos b) {
  return a.Row < b.Row || (a.Row == b.Row && a.Column < b.Column);
}

// Bytes before the first chars characters of text.
size_t ByteOffset(std::string_view text, int chars) {
  size_t at = 0;
  for (int i = 0; i < chars && at < text.size(); ++i) at += CharLength(text, at);
  return at;
}

// One character of the text: its bytes and its cells.
struct Glyph {
  size_t At = 0;
  size_t Length = 0;
  int Cells = 0;
};

std::vector<Glyph> Glyphs(std::string_view text) {
  std::vector<Glyph> glyphs;
  for (size_t at = 0; at < text.size();) {
    const size_t length = CharLength(text, at);
    glyphs.push_back({at, length, TextCells(text.substr(at, length))});
    at += length;
  }
  return glyphs;
}

int Columns(int width) { return width >= 2 ? width : NoWrap; }
int Columns(const LineEditor& editor) { return Columns(editor.Width); }

// The place after a character of the given cells written at pos.
CellPos Advance(CellPos pos, int cells, int width) {
  if (cells == 0) return pos;
  if (pos.Column + cells > width) pos = {pos.Row + 1, 0};
  return {pos.Row, pos.Column + cells};
}

// Where the cursor stands when it is moved to pos: a full row's end is the next row's start.
CellPos Shown(CellPos pos, int width) { return pos.Column >= width ? CellPos{pos.Row + 1, 0} : pos; }

CellPos PlaceAfter(const std::vector<Glyph>& glyphs, int chars, CellPos start, int width) {
  for (int i = 0; i < chars && i < static_cast<int>(glyphs.size()); ++i)
    start = Advance(start, glyphs[i].Cells, width);
  return start;
}

CellPos PlaceOf(const LineEditor& editor, std::string_view text, int chars) {
  return PlaceAfter(Glyphs(text), chars, {0, editor.StartColumn}, Columns(editor));
}

CellPos ShownPlace(const LineEditor& editor, std::string_view text, int chars) {
  return Shown(PlaceOf(editor, text, chars), Columns(editor));
}

CellPos ShownEnd(const LineEditor& editor, std::string_view text) {
  return ShownPlace(editor, text, CharCount(text));
}

// True when a character that takes cells stands before the one numbered chars.
bool HasBase(const std::vector<Glyph>& glyphs, int chars) {
  for (int i = 0; i < chars && i < static_cast<int>(glyphs.size()); ++i)
    if (glyphs[i].Cells > 0) return true;
  return false;
}

// The last character that takes cells before the one numbered chars (0 if none).
int BaseBefore(const std::vector<Glyph>& glyphs, int chars) {
  for (int i = std::min(chars, static_cast<int>(glyphs.size())) - 1; i >= 0; --i)
    if (glyphs[i].Cells > 0) return i;
  return 0;
}

// The bytes of the combining marks from the character numbered chars on.
std::string_view MarksFrom(std::string_view text, int chars) {
  const std::vector<Glyph> glyphs = Glyphs(text);
  const size_t begin = ByteOffset(text, chars);
  size_t end = begin;
  for (size_t i = static_cast<size_t>(chars); i < glyphs.size() && glyphs[i].Cells == 0; ++i)
    end = glyphs[i].At + glyphs[i].Length;
  return text.substr(begin, end - begin);
}

std::string Csi(int count, char final) {
  std::string sequence = "\x1b[";
  if (count != 1) sequence += std::to_string(count);
  return sequence + final;
}

std::string Move(CellPos from, CellPos to) {
  std::string out;
  if (to.Row < from.Row) out += Csi(from.Row - to.Row, 'A');
  if (to.Row > from.Row) out += Csi(to.Row - from.Row, 'B');
  if (to.Column == from.Column) return out;
  if (to.Column == 0) return out + "\r";
  if (to.Column < from.Column) return out + Csi(from.Column - to.Column, 'D');
  return out + Csi(to.Column - from.Column, 'C');
}

// Writes the characters from the one numbered first to the end, the terminal's cursor
// standing at first's place. Combining marks with no character of the line before them
// are left out (they would join the prompt's last cell); the last column that a wide
// character skips is erased; a row filled at the end is wrapped by the terminal itself.
std::string WriteFrom(const LineEditor& editor, std::string_view text, int first) {
  const int width = Columns(editor);
  const std::vector<Glyph> glyphs = Glyphs(text);
  CellPos pos = PlaceAfter(glyphs, first, {0, editor.StartColumn}, width);
  bool based = HasBase(glyphs, first);
  bool wrote = false;
  std::string out;
  for (size_t i = static_cast<size_t>(std::max(first, 0)); i < glyphs.size(); ++i) {
    const Glyph& glyph = glyphs[i];
    if (glyph.Cells == 0 && !based) continue;
    if (glyph.Cells > 0) based = wrote = true;
    if (glyph.Cells > 1 && pos.Column < width && pos.Column + glyph.Cells > width) out += EraseRowEnd;
    out += text.substr(glyph.At, glyph.Length);
    pos = Advance(pos, glyph.Cells, width);
  }
  if (wrote && pos.Column >= width) out += WrapFilledRow;
  return out;
}

// The first character to write again when the text changed from the one numbered first
// on: the character before it too when the marks that join its cell changed, and the one
// that fills the row before it when first starts a row.
int RewriteStart(const LineEditor& editor, std::string_view oldText, int first) {
  const std::vector<Glyph> glyphs = Glyphs(editor.Text);
  int start = first;
  if (MarksFrom(oldText, first) != MarksFrom(editor.Text, first)) start = BaseBefore(glyphs, start);
  while (start > 0 && PlaceAfter(glyphs, start, {0, editor.StartColumn}, Columns(editor)).Column >= Columns(editor))
    start = BaseBefore(glyphs, start);
  return start;
}

// Shows the text, changed from the character numbered first on, where oldText was shown
// with the cursor at oldCursor: the changed part is written, what is left of a longer
// old text erased, and the cursor put in its new place.
std::string Rewrite(const LineEditor& editor, std::string_view oldText, int oldCursor, int first) {
  const int start = RewriteStart(editor, oldText, first);
  std::string out = Move(ShownPlace(editor, oldText, oldCursor), ShownPlace(editor, editor.Text, start));
  out += WriteFrom(editor, editor.Text, start);
  const CellPos end = ShownEnd(editor, editor.Text);
  if (Before(end, ShownEnd(editor, oldText))) out += EraseBelow;
  return out + Move(end, ShownPlace(editor, editor.Text, editor.Cursor));
}

// Replaces the text and the cursor; first is the first character that may differ.
std::string Replace(LineEditor& editor, std::string text, int cursor, int first) {
  const std::string oldText = std::exchange(editor.Text, std::move(text));
  const int oldCursor = std::exchange(editor.Cursor, cursor);
  return Rewrite(editor, oldText, oldCursor, first);
}

std::string MoveTo(LineEditor& editor, int cursor) {
  const CellPos from = ShownPlace(editor, editor.Text, editor.Cursor);
  editor.Cursor = cursor;
  return Move(from, ShownPlace(editor, editor.Text, cursor));
}

std::string Insert(LineEditor& editor, const std::string& character) {
  if (CharCount(editor.Text) >= MaxLineChars) return {};
  std::string text = editor.Text;
  text.insert(ByteOffset(text, editor.Cursor), character);
  return Replace(editor, std::move(text), editor.Cursor + 1, editor.Cursor);
}

// Removes the characters from first up to (not including) last.
std::string Erase(LineEditor& editor, int first, int last) {
  if (first >= last) return {};
  std::string text = editor.Text;
  const size_t from = ByteOffset(text, first);
  text.erase(from, ByteOffset(text, last) - from);
  return Replace(editor, std::move(text), first, first);
}

std::string DeleteUnder(LineEditor& editor) {
  const int length = CharCount(editor.Text);
  return Erase(editor, editor.Cursor, editor.Cursor < length ? editor.Cursor + 1 : length);
}

// An earlier answer as the line holds it: its control characters (from a file edited by
// hand, or typed where no editing was done) in caret notation, never sent as they are,
// and cut to what a line holds. What is shown is what Enter answers.
std::string RecalledLine(const std::string& answer) { return VisibleText(answer, MaxLineChars); }

// Shows answer number shown (History.size(): the typed line), cursor at its end.
std::string ShowAnswer(LineEditor& editor, size_t shown) {
  if (editor.Shown == editor.History.size()) editor.Typed = editor.Text;
  editor.Shown = shown;
  std::string text = shown < editor.History.size() ? RecalledLine(editor.History[shown]) : editor.Typed;
  const int cursor = CharCount(text);
  return Replace(editor, std::move(text), cursor, 0);
}

std::string Recall(LineEditor& editor, bool older) {
  if (older && editor.Shown == 0) return {};
  if (!older && editor.Shown >= editor.History.size()) return {};
  return ShowAnswer(editor, older ? editor.Shown - 1 : editor.Shown + 1);
}

// True when the text's end filled its row: the cursor stands at the next row's start.
bool EndsFilledRow(const LineEditor& editor) {
  return PlaceOf(editor, editor.Text, CharCount(editor.Text)).Column >= Columns(editor);
}

// The first output after a prompt that filled its row takes the cursor to the next row,
// where the editor places the text's start.
std::string LeavePromptRow(LineEditor& editor) {
  if (!std::exchange(editor.PromptPending, false)) return {};
  return WrapFilledRow;
}

// Enter: the cursor goes behind the text and then to the next line, unless the text
// filled its last row and the cursor already stands at the start of the next.
std::string EndLine(const LineEditor& editor) {
  std::string out = CursorToEnd(editor);
  if (!EndsFilledRow(editor)) out += "\n";
  return out;
}

EditStep Finished(EditOutcome outcome, std::string output) { return {outcome, std::move(output)}; }

EditStep EndOfInputKey(LineEditor& editor) {
  if (editor.Text.empty()) return Finished(eoEndOfInput, EndLine(editor));
  return Finished(eoEditing, DeleteUnder(editor));
}

std::string MovementKey(LineEditor& editor, KeyKind kind) {
  const int length = CharCount(editor.Text);
  switch (kind) {
    case kyLeft: return editor.Cursor > 0 ? MoveTo(editor, editor.Cursor - 1) : std::string();
    case kyRight: return editor.Cursor < length ? MoveTo(editor, editor.Cursor + 1) : std::string();
    case kyHome: return MoveTo(editor, 0);
    case kyEnd: return MoveTo(editor, length);
    default: return {};
  }
}

std::string EditingKey(LineEditor& editor, const Key& key) {
  switch (key.Kind) {
    case kyChar: return Insert(editor, key.Text);
    case kyBackspace: return editor.Cursor > 0 ? Erase(editor, editor.Cursor - 1, editor.Cursor) : std::string();
    case kyDelete: return DeleteUnder(editor);
    case kyKillToEnd: return Erase(editor, editor.Cursor, CharCount(editor.Text));
    case kyKillToStart: return Erase(editor, 0, editor.Cursor);
    case kyUp: return Recall(editor, true);
    case kyDown: return Recall(editor, false);
    default: return MovementKey(editor, key.Kind);
  }
}

EditStep EditLine(LineEditor& editor, const Key& key) {
  switch (key.Kind) {
    case kyEnter: return Finished(eoDone, EndLine(editor));
    case kyEndOfInput: return EndOfInputKey(editor);
    case kyBreak: return Finished(eoBreak, CursorToEnd(editor));
    case kySuspend: return Finished(eoSuspend, {});
    default: return Finished(eoEditing, EditingKey(editor, key));
  }
}

// The rows from the prompt's first one down to the terminal's cursor, at the editor's width.
int RowsToCursor(const LineEditor& editor, std::string_view prompt) {
  const int promptRows = PlaceAfter(Glyphs(prompt), CharCount(prompt), {0, 0}, Columns(editor)).Row;
  if (editor.PromptPending) return promptRows;
  return promptRows + ShownPlace(editor, editor.Text, editor.Cursor).Row;
}

}  // namespace

LineEditor StartLine(std::vector<std::string> history, int width, int startColumn) {
  LineEditor editor;
  editor.Width = width;
  editor.StartColumn = std::clamp(startColumn, 0, Columns(width));
  editor.PromptPending = editor.StartColumn >= Columns(width);
  editor.History = std::move(history);
  editor.Shown = editor.History.size();
  return editor;
}

EditStep EditKey(LineEditor& editor, const Key& key) {
  EditStep step = EditLine(editor, key);
  step.Output.insert(0, LeavePromptRow(editor));
  return step;
}

std::string RewriteLine(LineEditor& editor) {
  editor.PromptPending = editor.StartColumn >= Columns(editor);
  std::string out = LeavePromptRow(editor);
  out += WriteFrom(editor, editor.Text, 0);
  return out + Move(ShownEnd(editor, editor.Text), ShownPlace(editor, editor.Text, editor.Cursor));
}

std::string RedrawAtWidth(LineEditor& editor, std::string_view prompt, int width, bool rewrapped) {
  const int oldRows = RowsToCursor(editor, prompt);
  editor.Width = width;
  editor.StartColumn = ColumnAfter(prompt, width);
  const int rows = rewrapped ? RowsToCursor(editor, prompt) : oldRows;
  std::string out = "\r";
  if (rows > 0) out += Csi(rows, 'A');
  out += EraseBelow;
  out += prompt;
  return out + RewriteLine(editor);
}

std::string CursorToEnd(const LineEditor& editor) {
  return Move(ShownPlace(editor, editor.Text, editor.Cursor), ShownEnd(editor, editor.Text));
}

int ColumnAfter(std::string_view text, int width) {
  return PlaceAfter(Glyphs(text), CharCount(text), {0, 0}, Columns(width)).Column;
}

void RememberAnswer(std::vector<std::string>& history, const std::string& answer) {
  if (answer.empty()) return;
  if (!history.empty() && history.back() == answer) return;
  history.push_back(answer);
}
