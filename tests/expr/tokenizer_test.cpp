// SPDX-License-Identifier: MIT
// The tokenizer: the nodes of accepted texts, the refusals with stSyntax and one line
// end, the nodes a refused text built and gave back, the 255-character limit and every
// byte value.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "tests/expr/expr_support.h"

namespace {

// Runs Tokenize on accepted and refused texts and compares the nodes, StatusCode, console output
// and node block counts. An accepted text leaves its list in TokenHead, where ListIs compares it
// with Expected records, and the test must release it before the next text. A refused text gives
// back its own nodes. The block counts show how far a scan got: a node is built only once the
// character after its token has been found to fit, so 2x builds none and x+ builds one.
struct Expected {
  uint8_t Kind;
  double Value;
  UnaryFunc Func;
  BinaryFunc Oper;
};

// Fields that a kind does not use are 0 or null here, and ListIs compares them too, so a stray
// value in a node fails the test.
Expected Num(double v) { return {tkNumber, v, nullptr, nullptr}; }
Expected Fn(UnaryFunc f) { return {tkFunction, 0, f, nullptr}; }
Expected Op(BinaryFunc o) { return {tkOperator, 0, nullptr, o}; }
const Expected Var{tkVariable, 0, nullptr, nullptr};
const Expected Open{tkOpen, 0, nullptr, nullptr};
const Expected Close{tkClose, 0, nullptr, nullptr};

// The list in TokenHead equals expected, field by field, and ends there.
::testing::AssertionResult ListIs(const std::vector<Expected>& expected) {
  const TokenNode* node = TokenHead;
  // node moves along with i, and the null test comes before a field is read.
  for (size_t i = 0; i < expected.size(); ++i, node = node->Next) {
    if (node == nullptr) return ::testing::AssertionFailure() << "list ends after " << i << " nodes";
    const Expected& e = expected[i];
    if (node->Kind != e.Kind || node->Value.Value != e.Value || node->Func != e.Func ||
        node->Oper != e.Oper)
      return ::testing::AssertionFailure() << "node " << i + 1 << " is kind " << int(node->Kind)
                                           << " value " << node->Value.Value;
  }
  if (node != nullptr) return ::testing::AssertionFailure() << "more than " << expected.size() << " nodes";
  return ::testing::AssertionSuccess();
}

// What the conversion makes of a run of digits: a number node stores it.
double Converted(std::string_view digits) {
  // Uses the conversion itself for the expected value, so a rounded number can still be compared
  // for equality.
  Real r{};
  EXPECT_TRUE(TextToReal(digits, r)) << digits;
  return r.Value;
}

struct Accepted {
  std::string Text;
  std::vector<Expected> Nodes;
};

TEST(Tokenizer, AcceptedTextsGiveExactlyTheirNodes) {
  const std::string tenTo38 = "1" + std::string(38, '0');
  // Spaces inside a number are dropped, so 1 2 is the single number 12. x)+(x passes because it
  // has as many closes as opens, although the close comes first.
  const Accepted cases[] = {
      {"sinx", {Fn(FnSin), Var}},
      {"sin x", {Fn(FnSin), Var}},
      {"sin(x)", {Fn(FnSin), Open, Var, Close}},
      {"sin (x)", {Fn(FnSin), Open, Var, Close}},
      {"sin2", {Fn(FnSin), Num(2)}},
      {"ln10", {Fn(FnLn), Num(10)}},
      {"ex", {Fn(FnE), Var}},
      {"X*2", {Var, Op(OpMul), Num(2)}},
      {"2*x+1", {Num(2), Op(OpMul), Var, Op(OpAdd), Num(1)}},
      {"1 2", {Num(12)}},
      {" x ", {Var}},
      {"sin sin x", {Fn(FnSin), Fn(FnSin), Var}},
      {"sin cos(x)", {Fn(FnSin), Fn(FnCos), Open, Var, Close}},
      {"((x))", {Open, Open, Var, Close, Close}},
      {"x)+(x", {Var, Close, Op(OpAdd), Open, Var}},
      {tenTo38, {Num(Converted(tenTo38))}},
      {"2*sin(x)", {Num(2), Op(OpMul), Fn(FnSin), Open, Var, Close}},
      {"sin(X)", {Fn(FnSin), Open, Var, Close}},
      {"x-1/x", {Var, Op(OpSub), Num(1), Op(OpDiv), Var}},
      {"007", {Num(7)}},
      {"tan x*cotan x", {Fn(FnTan), Var, Op(OpMul), Fn(FnCotan), Var}},
      {"asin x+acos x-atan x", {Fn(FnAsin), Var, Op(OpAdd), Fn(FnAcos), Var, Op(OpSub), Fn(FnAtan), Var}},
      {"sqrt(e 1)", {Fn(FnSqrt), Open, Fn(FnE), Num(1), Close}},
  };
  for (const Accepted& c : cases) {
    // Neither stOk nor stSyntax, so a write of either would show.
    StatusCode = stBadInteger;
    Scan scan = TokenizeObserved(c.Text);
    ASSERT_TRUE(scan.Accepted) << '"' << c.Text << '"';
    EXPECT_TRUE(ListIs(c.Nodes)) << '"' << c.Text << '"';
    EXPECT_EQ(StatusCode, stBadInteger) << c.Text;            // not touched
    EXPECT_EQ(scan.Did.Written, "") << c.Text;                // nothing written
    EXPECT_EQ(scan.Did.Allocated, c.Nodes.size() + 1) << c.Text;   // and the head node
    EXPECT_EQ(scan.Did.Released, 1u) << c.Text;               // the head node only
    EXPECT_EQ(ReleaseList().Released, c.Nodes.size()) << c.Text;
  }
}

TEST(Tokenizer, OneFollowedByThirtyEightZerosIsTenToThe38) {
  double v = Converted("1" + std::string(38, '0'));
  // Dividing by 1e38 makes the tolerance a relative one.
  EXPECT_NEAR(v / 1e38, 1.0, 1e-11);
}

struct Refused {
  std::string Text;
  uint64_t NodesBuilt;   // before the refusal, the head node not counted
};

TEST(Tokenizer, RefusedTextsSetSyntaxReleaseWhatTheyBuiltAndWriteOneLineEnd) {
  // In 1+2x+3+4 the 1 and + are built and the 2 is refused for the x after it, giving 2. x*(2
  // builds all four, because the missing close shows only at the end. exp(x) builds e, taken as a
  // function of x, before the p refuses the x. The two 39-digit numbers build their node and fail
  // on their value, not their length: 1 with 38 zeros is accepted.
  const Refused cases[] = {
      {"2x", 0},     {"2(x)", 0},   {"x(2)", 0},   {"(x)(x)", 2}, {"xx", 0},     {"x 2", 0},
      {"2 x", 0},    {"1e5", 0},    {"-x", 0},     {"x*-1", 1},   {"x--1", 1},   {"x+", 1},
      {"sin", 0},    {"e", 0},      {"(", 0},      {"()", 0},     {")(", 0},     {")x", 0},
      {"", 0},       {"   ", 0},    {"SIN(x)", 0}, {"Sin(x)", 0}, {"exp(x)", 1}, {"s in(x)", 0},
      {"sinsin x", 0}, {"x^2", 0},  {"3.5", 0},    {"2,5", 0},    {"(x", 2},     {"x)", 2},
      {"x*(2", 4},   {std::string(39, '9'), 1},    {"?", 0},      {"si n(x)", 0}, {"si2n", 0},
      {"1+2x+3+4", 2}, {"x=1", 0},  {"sin(x)+", 4}, {"2*", 1},    {"x+sin", 2},  {"cotan", 0},
      {"2" + std::string(38, '0'), 1},
  };
  for (const Refused& c : cases) {
    StatusCode = stOk;
    Scan scan = TokenizeObserved(c.Text);
    EXPECT_FALSE(scan.Accepted) << '"' << c.Text << '"';
    // Keeps a wrongly accepted list from staying behind when the next text is scanned.
    if (scan.Accepted) ReleaseList();
    EXPECT_EQ(StatusCode, stSyntax) << c.Text;
    EXPECT_EQ(scan.Did.Written, "\n") << c.Text;
    // The head node is taken even when nothing can be scanned, so the empty text counts 1.
    EXPECT_EQ(scan.Did.Allocated, c.NodesBuilt + 1) << c.Text;
    EXPECT_EQ(scan.Did.Released, scan.Did.Allocated) << c.Text;
  }
}

// 127 pairs of "x+" would be 254 characters; the 255th decides.
TEST(Tokenizer, ATextOf255CharactersIsScannedToItsEndMark) {
  std::string sum = "x";
  for (int i = 0; i < 127; ++i) sum += "+x";
  ASSERT_EQ(sum.size(), 255u);
  Scan scan = TokenizeObserved(sum);
  ASSERT_TRUE(scan.Accepted);
  // 1 + 127*2 = 255 characters, each of them a node, and the head node.
  EXPECT_EQ(scan.Did.Allocated, 256u);
  EXPECT_EQ(ReleaseList().Released, 255u);

  // Spaces build no node but count towards the length, which makes the character added below the
  // 255th.
  std::string spaces(254, ' ');
  EXPECT_TRUE(AcceptedAndReleased(spaces + "x"));
  EXPECT_FALSE(AcceptedAndReleased(spaces + "+"));
  EXPECT_FALSE(AcceptedAndReleased(spaces + "("));

  std::string nested = std::string(127, '(') + "x" + std::string(127, ')');
  ASSERT_EQ(nested.size(), 255u);
  EXPECT_TRUE(AcceptedAndReleased(nested));
  // Still 255 characters, but 128 opens stand against 126 closes, so the balance and not the
  // length refuses it.
  EXPECT_FALSE(AcceptedAndReleased(std::string(128, '(') + "x" + std::string(126, ')')));
}

bool IsCharacterOfTheLanguage(int b) {
  return (b >= '0' && b <= '9') || (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') ||
         b == '+' || b == '-' || b == '*' || b == '/' || b == '(' || b == ')' || b == ' ';
}

// Contexts where a byte would be accepted as a space, a digit, an operator, the variable
// or the end of the text; every other byte value refuses wherever it stands, and the
// scan stops at it.
TEST(Tokenizer, EveryOtherByteValueRefusesTheText) {
  struct Context {
    std::string Before;
    std::string After;
    uint64_t NodesBuilt;
  };
  // In the last context the open is built because x fits after it, while x is followed by the
  // tested byte and is not built: 1 node. After 2* it is the 2 that is built and the * that is
  // not.
  const Context contexts[] = {{"", "", 0}, {"1", "2", 0}, {"x", "1", 0}, {"x", ")", 0},
                              {"2*", "", 1}, {"x", "", 0}, {"(x", "x)", 1}};
  int refused = 0;
  for (int b = 0; b < 256; ++b) {
    if (IsCharacterOfTheLanguage(b)) continue;
    for (const Context& c : contexts) {
      // Values above 127 may turn negative as char, but the string holds the same byte.
      std::string text = c.Before + static_cast<char>(b) + c.After;
      StatusCode = stOk;
      Scan scan = TokenizeObserved(text);
      EXPECT_FALSE(scan.Accepted) << "byte " << b << " after \"" << c.Before << '"';
      if (scan.Accepted) ReleaseList();
      EXPECT_EQ(StatusCode, stSyntax) << "byte " << b;
      EXPECT_EQ(scan.Did.Allocated, c.NodesBuilt + 1) << "byte " << b << " after \"" << c.Before << '"';
      EXPECT_EQ(scan.Did.Released, scan.Did.Allocated) << "byte " << b;
      EXPECT_EQ(scan.Did.Written, "\n") << "byte " << b;
    }
    ++refused;
  }
  // 10 digits, 52 letters and 7 other characters leave 187; the count shows that the skip above
  // left out no more than those.
  EXPECT_EQ(refused, 256 - 10 - 52 - 7);
}

// A code 0 inside the text is not taken for the end mark: the rest is not dropped.
TEST(Tokenizer, AnEmbeddedNulRefusesInsteadOfEndingTheText) {
  // The length is passed because a string made from the literal alone would end at the first code
  // 0.
  const std::string texts[] = {std::string("x\0", 2), std::string("x\0+1", 4),
                               std::string("2\0sin", 5), std::string("\0", 1)};
  for (const std::string& text : texts) {
    EXPECT_FALSE(AcceptedAndReleased(text)) << text.size();
    EXPECT_EQ(StatusCode, stSyntax);
  }
}

TEST(Tokenizer, LettersOfEitherCaseAreTheVariableOrNamesAsTyped) {
  const std::string accepted[] = {"x", "X", "cos X", "sqrt x", "e e x", "atan(x)*X"};
  for (const std::string& text : accepted) EXPECT_TRUE(AcceptedAndReleased(text)) << text;
  // A capital is accepted for the variable but not in a function name; sinx x fails because one
  // operand directly follows another.
  const std::string refused[] = {"COS x", "Ln x", "eX p", "tAn x", "y", "sinx x"};
  for (const std::string& text : refused) EXPECT_FALSE(AcceptedAndReleased(text)) << text;
}

TEST(Tokenizer, ManyPassesGiveBackEveryNode) {
  const std::string accepted[] = {"2*sin(x)", "x)+(x", "sin cos(x+1)", "1 2 3", "ln x*2"};
  const std::string refused[] = {"x+", "x*(2", "2x", "?", std::string(39, '9'), "exp(x)", ""};
  // The tally runs on from earlier tests, so only the differences are compared.
  TokenNodeTally before = TokenNodes;
  for (int pass = 0; pass < 500; ++pass) {
    for (const std::string& text : accepted) {
      ASSERT_TRUE(TokenizeObserved(text).Accepted);
      TokenNode* cursor = TokenHead;
      // The value is ignored, even for ln at 0; the walk is here to show that evaluating leaves
      // the node count balanced.
      EvalExpression(RealFromInt(pass), cursor);
      ReleaseList();
    }
    for (const std::string& text : refused) ASSERT_FALSE(TokenizeObserved(text).Accepted);
  }
  EXPECT_EQ(TokenNodes.Allocated - before.Allocated, TokenNodes.Released - before.Released);
}

}  // namespace
