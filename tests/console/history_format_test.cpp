// SPDX-License-Identifier: MIT
// The history file's format as tables: each answer's line and back, the lines that are
// refused, and whole files (damaged ones, long ones, the cap of each prompt's answers).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console/history_format.h"

namespace {

using namespace std::string_literals;

// Each row is checked in both directions, so Line has to be the exact spelling EncodeEntry writes,
// not just one that DecodeEntry accepts.
struct LineCase {
  HistorySlot Slot;
  std::string Answer;
  std::string Line;   // as written in the file
};

// Control bytes become \x and two lowercase hex digits: a tab turns into \x09, DEL into \x7f. The
// backslash is doubled so that an answer typed as the four characters \x41 comes back as those
// four and not as the letter A. The last row has 126 characters and is accepted; TooLong below has
// one more and is refused.
const LineCase LineCases[] = {
    // slot       answer                        line
    {hsFunction, "sin(x)",                      "f sin(x)"},
    {hsZoom,     "50",                          "z 50"},
    {hsFunction, " x ",                         "f  x "},           // blanks kept as typed
    {hsFunction, "a\\b",                        "f a\\\\b"},        // the backslash doubled
    {hsFunction, "\\x41",                       "f \\\\x41"},       // no escape where none was
    {hsFunction, "#1",                          "f #1"},
    {hsFunction, std::string("a\tb\x1b[A\x7f"), "f a\\x09b\\x1b[A\\x7f"},
    {hsFunction, std::string(1, '\0') + "x",    "f \\x00x"},
    {hsFunction, "\xc3\xa8\xe4\xb8\xad",        "f \xc3\xa8\xe4\xb8\xad"},   // UTF-8 as it is
    {hsFunction, "\xff\x80",                    "f \xff\x80"},      // any other byte too
    {hsZoom,     std::string(126, 'x'),         "z " + std::string(126, 'x')},
};

class HistoryLine : public testing::TestWithParam<LineCase> {};

TEST_P(HistoryLine, IsWrittenAsItsLineAndReadBack) {
  const LineCase& c = GetParam();
  EXPECT_EQ(EncodeEntry({c.Slot, c.Answer}), c.Line);
  // Decodes the table's line, not the encoder's output, so matching mistakes in the two functions
  // can't hide each other.
  const std::optional<HistoryEntry> decoded = DecodeEntry(c.Line);
  // Has to stop the test on failure, since the lines below dereference the optional.
  ASSERT_TRUE(decoded.has_value());
  EXPECT_EQ(decoded->Slot, c.Slot);
  EXPECT_EQ(decoded->Answer, c.Answer);
}

INSTANTIATE_TEST_SUITE_P(Answers, HistoryLine, testing::ValuesIn(LineCases));

struct RefusedCase {
  const char* Name;
  std::string Line;
};

// Line feed and carriage return are refused even as well-formed escapes, unlike the tab's \x09
// above, so a decoded answer can't span lines. TooLongInCharacters has 127 characters in 254
// bytes, which the 255 bytes of MaxTextLength alone would let through.
const RefusedCase RefusedCases[] = {
    // name                   line
    {"Empty",                 ""},
    {"Comment",               "# TALVIR history"},
    {"NoAnswer",              "f "},
    {"NoBlank",               "fsin(x)"},
    {"UnknownPrompt",         "q sin(x)"},
    {"UpperCasePrompt",       "F sin(x)"},
    {"LoneBackslash",         "f a\\"},
    {"UnknownEscape",         "f a\\n"},
    {"ShortHexEscape",        "f \\x4"},
    {"BadHexDigit",           "f \\x4g"},
    {"RawControlByte",        "f a\tb"},
    {"RawCarriageReturn",     "f sin(x)\r"},
    {"EscapedLineFeed",       "f a\\x0ab"},
    {"EscapedCarriageReturn", "f a\\x0d"},
    {"TooLong",               "f " + std::string(127, 'x')},
    {"TooLongInCharacters",   "f " + [] { std::string s; for (int i = 0; i < 127; ++i) s += "\xc3\xa8"; return s; }()},
};

class RefusedHistoryLine : public testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedHistoryLine, GivesNoAnswer) { EXPECT_FALSE(DecodeEntry(GetParam().Line).has_value()); }

INSTANTIATE_TEST_SUITE_P(Lines, RefusedHistoryLine, testing::ValuesIn(RefusedCases),
                         [](const testing::TestParamInfo<RefusedCase>& info) { return info.param.Name; });

using Answers = std::vector<std::string>;

struct FileCase {
  const char* Name;
  std::string Text;
  bool CutAtStart;
  Answers Functions;
  Answers Zooms;
};

// With CutAtStart everything up to the first line end is dropped, even "f sin(x)", which looks
// whole but may be the end of a longer line. BinaryGarbage needs the s suffix: as a plain literal
// its text would end at the first null byte and be empty.
const FileCase FileCases[] = {
    {"Empty", "", false, {}, {}},
    {"BothPrompts", "# c\nf sin(x)\nz 7\nf cos(x)\nz $10\n", false, {"sin(x)", "cos(x)"}, {"7", "$10"}},
    {"LastLineWithoutLineEnd", "f a\nf b", false, {"a", "b"}, {}},
    {"DamagedLinesSkippedAlone", "f a\n\x01\x02garbage\nf b\\q\nz\n\nf c\n", false, {"a", "c"}, {}},
    {"RepeatsOfTheNewestKeptOnce", "f a\nf a\nf b\nf a\n", false, {"a", "b", "a"}, {}},
    {"CutTailLosesItsPartialLine", "in(x)\nf b\nz 3\n", true, {"b"}, {"3"}},
    {"CutTailWithoutALineEnd", "f sin(x)", true, {}, {}},
    {"BinaryGarbage", "\0\xff\n\x7f\n\0\0f x\n"s, false, {}, {}},
};

class HistoryFile : public testing::TestWithParam<FileCase> {};

TEST_P(HistoryFile, GivesEachPromptsAnswersOldestFirst) {
  const FileCase& c = GetParam();
  const AnswerLists lists = ParseHistory(c.Text, c.CutAtStart);
  EXPECT_EQ(lists[hsFunction], c.Functions);
  EXPECT_EQ(lists[hsZoom], c.Zooms);
}

INSTANTIATE_TEST_SUITE_P(Texts, HistoryFile, testing::ValuesIn(FileCases),
                         [](const testing::TestParamInfo<FileCase>& info) { return info.param.Name; });

// n distinct answers "prefix0".."prefix<n-1>".
Answers Numbered(const std::string& prefix, int first, int last) {
  // Runs from first up to but not including last: Numbered("f", 1200, 1700) gives the 500 answers
  // f1200 to f1699.
  Answers answers;
  for (int i = first; i < last; ++i) answers.push_back(prefix + std::to_string(i));
  return answers;
}

// Of 1700 functions the oldest 1200 go. The 30 zoom answers all stay beside the 500 functions,
// since the cap counts each prompt on its own.
TEST(HistoryFile, KeepsTheNewest500OfEachPrompt) {
  std::string text;
  for (int i = 0; i < 1700; ++i) text += "f f" + std::to_string(i) + "\n";
  for (int i = 0; i < 30; ++i) text += "z " + std::to_string(i) + "\n";
  const AnswerLists lists = ParseHistory(text, false);
  EXPECT_EQ(lists[hsFunction], Numbered("f", 1200, 1700));
  EXPECT_EQ(lists[hsZoom], Numbered("", 0, 30));
}

TEST(HistoryFile, WrittenTextReadsBackTheSameLists) {
  AnswerLists lists;
  // No answer here equals the one before it: ParseHistory would keep such a pair once, and the
  // lists would differ.
  lists[hsFunction] = {"sin(x)", "a\\b", "\x1b[A", "\xc3\xa8"};
  lists[hsZoom] = {"50", "$1F"};
  const std::string text = FormatHistory(lists);
  // A line starting with # is no entry, so reading skips it. The line end checked next lets a line
  // appended later start on its own.
  EXPECT_TRUE(text.starts_with("# "));
  EXPECT_TRUE(text.ends_with("\n"));
  EXPECT_EQ(ParseHistory(text, false), lists);
}

struct AddCase {
  const char* Name;
  Answers Before;
  std::string Answer;
  Answers After;
};

// Only the newest answer counts as a repeat, so a is added again after a, b. In the last row 0 to
// 499 plus "new" would make 501 answers, so 0 goes and 500 remain.
const AddCase AddCases[] = {
    {"Appended", {"a"}, "b", {"a", "b"}},
    {"EmptyNotKept", {"a"}, "", {"a"}},
    {"RepeatOfTheNewestNotKept", {"a", "b"}, "b", {"a", "b"}},
    {"RepeatOfAnOlderKept", {"a", "b"}, "a", {"a", "b", "a"}},
    {"OldestDroppedAt500", Numbered("", 0, 500), "new",
     [] { Answers a = Numbered("", 1, 500); a.push_back("new"); return a; }()},
};

class AddedAnswer : public testing::TestWithParam<AddCase> {};

TEST_P(AddedAnswer, JoinsItsPromptsList) {
  const AddCase& c = GetParam();
  AnswerLists lists;
  lists[hsZoom] = c.Before;
  AddAnswer(lists, {hsZoom, c.Answer});
  EXPECT_EQ(lists[hsZoom], c.After);
  // The other prompt's list must stay untouched: the entry's slot alone picks where it goes.
  EXPECT_TRUE(lists[hsFunction].empty());
}

INSTANTIATE_TEST_SUITE_P(Lists, AddedAnswer, testing::ValuesIn(AddCases),
                         [](const testing::TestParamInfo<AddCase>& info) { return info.param.Name; });

}  // namespace
