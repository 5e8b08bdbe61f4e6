// SPDX-License-Identifier: MIT
// The model terminal that the line editor's fuzz target checks against: what a real
// terminal does at its edges, as tables of output and the screen it leaves.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tests/fuzz/model_terminal.h"

namespace {

// Replays byte strings into a model terminal and compares its DumpModel text with a picture
// written out by hand, so the cells, the cursor's place and a pending wrap are checked in one
// string. One table runs on a terminal whose rows grow with the output, a second on a fixed screen
// of 4 x 3 cells. Plain tests cover what a single dump does not show: resizing, screens that only
// look alike, and the colours kept with each cell. Every test builds its own models, so no state
// passes from one to another.
struct ModelCase {
  const char* Name;
  int Width;
  std::string Output;   // bytes written to the terminal
  std::string Screen;   // DumpModel of the result
  bool Faults;          // the model refuses the output
};

// A refused output leaves Screen empty, as that picture is not compared. A worked row: "abcd" ends
// in column 3 with the wrap pending, two moves left give column 1, and erasing from there leaves
// "a...". In a new row, a hex escape takes in every hex digit after it, so a letter a to f that
// follows one needs a split literal.
const ModelCase ModelCases[] = {
    // name  width  output  screen  faults
    {"LastColumnLeavesTheWrapPending", 4, "abcd", "|abcd|\ncursor row 0 column 3 (wrap pending)\n", false},
    {"PendingWrapGoesOnWithTheNextCharacter", 4, "abcde", "|abcd|\n|e...|\ncursor row 1 column 1\n", false},
    {"CarriageReturnCancelsThePendingWrap", 4, "abcd\rX", "|Xbcd|\ncursor row 0 column 1\n", false},
    {"MoveLeftFromAPendingWrapStartsAtTheLastColumn", 4, "abcd\x1b[DX",
     "|abXd|\ncursor row 0 column 3\n", false},
    {"LineFeedReturnsTheCarriageToo", 4, "ab\ncd", "|ab..|\n|cd..|\ncursor row 1 column 2\n", false},
    {"WideCharacterWrapsFromTheLastColumnWhichKeepsItsText", 4, "abcd\r\x1b[3C\xe6\xbc\xa2",
     "|abcd|\n|\xe6\xbc\xa2_..|\ncursor row 1 column 2\n", false},
    {"WideCharacterFillingTheRowLeavesTheWrapPending", 4, "ab\xe6\xbc\xa2",
     "|ab\xe6\xbc\xa2_|\ncursor row 0 column 3 (wrap pending)\n", false},
    {"CombiningMarkJoinsTheCharacterBefore", 4, "ae\xcc\x81", "|ae\xcc\x81..|\ncursor row 0 column 2\n", false},
    {"CombiningMarkJoinsTheLastColumnWhenTheWrapIsPending", 2, "ab\xcc\x81",
     "|ab\xcc\x81|\ncursor row 0 column 1 (wrap pending)\n", false},
    {"CombiningMarkJoinsAWideCharacterWhole", 4, "\xe6\xbc\xa2\xcc\x81",
     "|\xe6\xbc\xa2\xcc\x81_..|\ncursor row 0 column 2\n", false},
    {"CombiningMarkAtTheStartOfARowIsLost", 4, "ab\r\xcc\x81", "|ab..|\ncursor row 0 column 0\n", false},
    {"CharacterOverTheRightHalfBlanksTheLeft", 4, "\xe6\xbc\xa2\bx", "|.x..|\ncursor row 0 column 2\n", false},
    {"CharacterOverTheLeftHalfBlanksTheRight", 4, "\xe6\xbc\xa2\rx", "|x...|\ncursor row 0 column 1\n", false},
    {"EraseToTheEndOfTheScreen", 4, "abcd\r\nef\x1b[A\x1b[J", "|ab..|\n|....|\ncursor row 0 column 2\n",
     false},
    {"EraseToTheEndOfTheLine", 4, "abcd\x1b[2D\x1b[K", "|a...|\ncursor row 0 column 1\n", false},
    {"CursorForwardStopsAtTheLastColumn", 4, "\x1b[9CZ", "|...Z|\ncursor row 0 column 3 (wrap pending)\n", false},
    {"NoRowBelowTheLowestTheOutputReached", 4, "ab\x1b[B", "", true},
    {"NoRowAboveTheFirst", 4, "\x1b[A", "", true},
    {"ControlCharactersAreRefused", 4, "a\tb", "", true},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ModelCase; without it a failure would print the case as raw bytes.
void PrintTo(const ModelCase& c, std::ostream* os) { *os << c.Name; }

class ModelTerminalTest : public testing::TestWithParam<ModelCase> {};

TEST_P(ModelTerminalTest, ShowsWhatATerminalShows) {
  const ModelCase& c = GetParam();
  TermModel terminal = NewModelTerminal(c.Width);
  FeedModel(terminal, c.Output);
  // Compared both ways: an unexpected fault fails the case, and so does a fault that was expected
  // and did not come.
  EXPECT_EQ(!terminal.Fault.empty(), c.Faults) << terminal.Fault;
  if (!c.Faults) {
    EXPECT_EQ(DumpModel(terminal), c.Screen);
  }
}

// The names become parts of test names, so each must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, ModelTerminalTest, testing::ValuesIn(ModelCases),
                         [](const testing::TestParamInfo<ModelCase>& info) { return std::string(info.param.Name); });

// TEST uses the suite name only as a label and not the fixture class; the table's tests run under
// the prefix "Cases/", so the two do not clash.
TEST(ModelTerminalTest, ResizeKeepsTheRowsCutOrFilledOut) {
  TermModel terminal = NewModelTerminal(4);
  // The wide character takes columns 2 and 3, so x wraps to row 1. At width 3 its right half is
  // cut off, and the left half becomes a blank.
  FeedModel(terminal, "ab\xe6\xbc\xa2xy");
  ResizeModel(terminal, 3);
  EXPECT_EQ(DumpModel(terminal), "|ab.|\n|xy.|\ncursor row 1 column 2\n");   // half a wide character goes
  ResizeModel(terminal, 5);
  // Widening fills with blanks: what the cut removed does not come back.
  EXPECT_EQ(DumpModel(terminal), "|ab...|\n|xy...|\ncursor row 1 column 2\n");
}

TEST(ModelTerminalTest, BlanksAndSpacesLookTheSame) {
  TermModel spaces = NewModelTerminal(4);
  FeedModel(spaces, "a  ");
  TermModel blanks = NewModelTerminal(4);
  FeedModel(blanks, "a");
  // The cursors stand in columns 3 and 1 here, so equality must not depend on the cursor.
  EXPECT_TRUE(SameScreen(spaces, blanks));
  FeedModel(blanks, "\r\n");
  EXPECT_TRUE(SameScreen(spaces, blanks));   // a blank row below counts as nothing
  FeedModel(blanks, "b");
  EXPECT_FALSE(SameScreen(spaces, blanks));
}

}  // namespace

// ---- A whole screen, as on the alternate screen ------------------------------------

struct ScreenCase {
  const char* Name;
  std::string Output;
  std::string Screen;       // DumpModel of a 4 x 3 screen
  bool Faults;
};

void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.Name; }

// Positions in the sequences count from 1, rows and columns in the dump from 0: "3;2H" puts x in
// row 2, column 1. Row 4 is therefore the first one off this screen.
const ScreenCase ScreenCases[] = {
    // name                     output                                 screen                                            faults
    {"CursorPositionAnywhere",  "\x1b[3;2Hx\x1b[1;4Hy",                "|...y|\n|....|\n|.x..|\ncursor row 0 column 3 (wrap pending)\n", false},
    {"EraseTheWholeDisplay",    "ab\r\ncd\x1b[2J",                     "|....|\n|....|\n|....|\ncursor row 1 column 2\n", false},
    {"LineFeedOnTheLastScrolls", "\x1b[3;1Ha\nb",                      "|....|\n|a...|\n|b...|\ncursor row 2 column 1\n", false},
    {"PrivateModesChangeNothing", "\x1b[?25l\x1b[?1049hz\x1b[?25h",    "|z...|\n|....|\n|....|\ncursor row 0 column 1\n", false},
    {"PositionOffTheScreen",    "\x1b[4;1H",                           "", true},
    {"UnknownPrivateSequence",  "\x1b[?25x",                           "", true},
};

class ModelScreenTest : public testing::TestWithParam<ScreenCase> {};

TEST_P(ModelScreenTest, ShowsWhatATerminalShows) {
  const ScreenCase& c = GetParam();
  // The size must match the pictures in ScreenCases, which all have three rows of four cells.
  TermModel screen = NewModelScreen(4, 3);
  FeedModel(screen, c.Output);
  EXPECT_EQ(!screen.Fault.empty(), c.Faults) << screen.Fault;
  if (!c.Faults) {
    EXPECT_EQ(DumpModel(screen), c.Screen);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ModelScreenTest, testing::ValuesIn(ScreenCases),
                         [](const testing::TestParamInfo<ScreenCase>& info) { return std::string(info.param.Name); });

// Each character keeps the colours it was written in: the 16 colours and their bright
// halves, 24-bit colours, and the default after a reset.
TEST(ModelScreenTest, CharactersKeepTheirColours) {
  TermModel screen = NewModelScreen(6, 1);
  // The 24-bit colour takes five parameters (38;2;1;2;3), so 104 after it must be read as a
  // background of its own.
  FeedModel(screen, "\x1b[93;40ma\x1b[34mb\x1b[38;2;1;2;3;104mc\x1b[0md\x1b[1;31me\x1b[39mf");
  ASSERT_EQ(screen.Fault, "");
  const auto& row = screen.Rows[0];
  // Bright colours start at 8: 93 gives 8 + 3 = 11, and 104 below gives 8 + 4 = 12.
  EXPECT_EQ(row[0].Foreground, 11);
  EXPECT_EQ(row[0].Background, 0);
  EXPECT_EQ(row[1].Foreground, 4);
  EXPECT_EQ(row[2].Foreground, TrueColourFlag | 0x010203);
  EXPECT_EQ(row[2].Background, 12);
  EXPECT_EQ(row[3].Foreground, -1);
  EXPECT_EQ(row[3].Background, -1);
  // Bold (1) does not turn red into its bright half: the colour stays 1, not 9.
  EXPECT_EQ(row[4].Foreground, 1);
  EXPECT_EQ(row[5].Foreground, -1);
}
