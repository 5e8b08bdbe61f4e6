// The line editor's core: keys change the line, and the terminal is told the least that
// shows the change. The text may wrap over several rows: positions are worked out in rows
// and columns from the prompt's end, wide characters taking two cells.
#include "platform/console/line_editor.h"

#include <string>
#include <utility>

namespace {

// A place on the terminal, in rows below the prompt's row and columns.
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

// Where the cursor stands after the first chars characters of text written from
// startColumn. A character that does not fit in the row goes to the next one; a row
// filled to its last column puts the cursor at the start of the next.
CellPos PositionAfter(std::string_view text, int chars, int startColumn, int width) {
  CellPos pos{0, startColumn};
  size_t at = 0;
  for (int i = 0; i < chars && at < text.size(); ++i) {
    const size_t length = CharLength(text, at);
    const int cells = TextCells(text.substr(at, length));
    at += length;
    if (width <= 0) {
      pos.Column += cells;
      continue;
    }
    if (pos.Column + cells > width) pos = {pos.Row + 1, 0};
    pos.Column += cells;
    if (pos.Column >= width) pos = {pos.Row + 1, 0};
  }
  return pos;
}

CellPos PositionOf(const LineEditor& editor, std::string_view text, int chars) {
  return PositionAfter(text, chars, editor.StartColumn, editor.Width);
}

CellPos EndOf(const LineEditor& editor, std::string_view text) {
  return PositionOf(editor, text, CharCount(text));
}

// True when the end lies at the start of a row the text filled up to: a terminal keeps
// its cursor in the last column there until the next character is written.
bool AtRowStart(CellPos pos) { return pos.Row > 0 && pos.Column == 0; }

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

// Writes the text from its character first on: the cursor goes there, the tail is
// written (the cursor taken to the next row when the tail fills its row), what is left
// of a longer old text is erased, and the cursor goes to its new place.
std::string Rewrite(const LineEditor& editor, std::string_view oldText, int oldCursor, int first) {
  const std::string_view text = editor.Text;
  const CellPos from = PositionOf(editor, oldText, oldCursor);
  const CellPos start = PositionOf(editor, text, first);
  const std::string_view tail = text.substr(ByteOffset(text, first));
  std::string out = Move(from, start);
  out += tail;
  const CellPos end = EndOf(editor, text);
  if (!tail.empty() && AtRowStart(end)) out += "\r\n";
  if (Before(end, EndOf(editor, oldText))) out += "\x1b[J";
  return out + Move(end, PositionOf(editor, text, editor.Cursor));
}

// Replaces the text and the cursor; first is the first character that may differ.
std::string Replace(LineEditor& editor, std::string text, int cursor, int first) {
  const std::string oldText = std::exchange(editor.Text, std::move(text));
  const int oldCursor = std::exchange(editor.Cursor, cursor);
  return Rewrite(editor, oldText, oldCursor, first);
}

std::string MoveTo(LineEditor& editor, int cursor) {
  const CellPos from = PositionOf(editor, editor.Text, editor.Cursor);
  editor.Cursor = cursor;
  return Move(from, PositionOf(editor, editor.Text, cursor));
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

// Shows answer number shown (History.size(): the typed line), cursor at its end.
std::string ShowAnswer(LineEditor& editor, size_t shown) {
  if (editor.Shown == editor.History.size()) editor.Typed = editor.Text;
  editor.Shown = shown;
  std::string text = shown < editor.History.size() ? editor.History[shown] : editor.Typed;
  const int cursor = CharCount(text);
  return Replace(editor, std::move(text), cursor, 0);
}

std::string Recall(LineEditor& editor, bool older) {
  if (older && editor.Shown == 0) return {};
  if (!older && editor.Shown >= editor.History.size()) return {};
  return ShowAnswer(editor, older ? editor.Shown - 1 : editor.Shown + 1);
}

// Enter: the cursor goes behind the text and then to the next line, unless the text
// filled its last row and the cursor already stands at the start of the next.
std::string EndLine(const LineEditor& editor) {
  std::string out = CursorToEnd(editor);
  if (!AtRowStart(EndOf(editor, editor.Text))) out += "\n";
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

}  // namespace

LineEditor StartLine(std::vector<std::string> history, int width, int startColumn) {
  LineEditor editor;
  editor.Width = width;
  editor.StartColumn = width > 0 && startColumn >= width ? 0 : startColumn;
  editor.History = std::move(history);
  editor.Shown = editor.History.size();
  return editor;
}

EditStep EditKey(LineEditor& editor, const Key& key) {
  switch (key.Kind) {
    case kyEnter: return Finished(eoDone, EndLine(editor));
    case kyEndOfInput: return EndOfInputKey(editor);
    case kyBreak: return Finished(eoBreak, CursorToEnd(editor));
    case kySuspend: return Finished(eoSuspend, {});
    default: return Finished(eoEditing, EditingKey(editor, key));
  }
}

std::string RewriteLine(const LineEditor& editor) {
  std::string out = editor.Text;
  const CellPos end = EndOf(editor, editor.Text);
  if (!editor.Text.empty() && AtRowStart(end)) out += "\r\n";
  return out + Move(end, PositionOf(editor, editor.Text, editor.Cursor));
}

std::string CursorToEnd(const LineEditor& editor) {
  return Move(PositionOf(editor, editor.Text, editor.Cursor), EndOf(editor, editor.Text));
}

int ColumnAfter(std::string_view text, int width) {
  return PositionAfter(text, CharCount(text), 0, width).Column;
}

void RememberAnswer(std::vector<std::string>& history, const std::string& answer) {
  if (answer.empty()) return;
  if (!history.empty() && history.back() == answer) return;
  history.push_back(answer);
}
