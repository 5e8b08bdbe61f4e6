// SPDX-License-Identifier: MIT
// The evaluator: values and StatusCode of whole functions, strictly left to right, the
// order and arguments of the handler calls, where the cursor stops, and lists that the
// tokenizer never builds.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/expr/expr_support.h"

namespace {

// Evaluates token lists and checks the value, StatusCode, the cursor and the handler calls. Text
// cases go through TokenizeObserved, which leaves the list in TokenHead; EvalExpression or
// EvalFactor then walks it through a cursor, and ReleaseList gives it back before the next text.
// Cases built with HandList bypass the tokenizer and TokenHead, and their Record handlers log to
// Calls, which the fixture clears before a test. Operators apply in reading order with no
// precedence, so 1+2*3 is 9. StatusCode is global and successful tokenizing leaves it alone, so a
// test that checks it sets it first.
constexpr double Exact = 0.0;
constexpr double About = 1e-6;   // the listed values carry six decimals

// The value of text at x, evaluated from TokenHead with StatusCode at stOk before.
double ValueAt(const std::string& text, double x) {
  if (!TokenizeObserved(text).Accepted) {
    ADD_FAILURE() << text << " was refused";
    // NaN equals nothing, so the caller's value check fails too; no list was accepted, so there is
    // none to release.
    return std::nan("");
  }
  StatusCode = stOk;
  TokenNode* cursor = TokenHead;
  double v = EvalExpression(RoundToReal(x), cursor).Value;
  ReleaseList();
  return v;
}

struct Example {
  std::string Text;
  double X;
  double Value;
  double Tolerance;
  uint8_t StatusAfter;
};

void ExpectExamples(const std::vector<Example>& examples) {
  for (const Example& e : examples) {
    double v = ValueAt(e.Text, e.X);
    // Read after ValueAt has released the list, so the expected status also relies on
    // FreeTokenList leaving StatusCode alone.
    uint8_t status = StatusCode;
    // Tolerance also picks the check: 0 asks for equality, anything else for a distance.
    if (e.Tolerance == Exact) EXPECT_EQ(v, e.Value) << e.Text << " at " << e.X;
    else EXPECT_NEAR(v, e.Value, e.Tolerance) << e.Text << " at " << e.X;
    EXPECT_EQ(status, e.StatusAfter) << e.Text << " at " << e.X;
  }
}

TEST(Evaluator, WorkedExamples) {
  // In 4/2+ln x the division runs first and ln leaves stUndefined; in ln x+4/2 the failed ln
  // counts 0, then (0+4)/2 gives 2 and the division puts stOk back. A function takes only the next
  // operand, so sin x*2 is (sin x)*2. In x)+(x the unmatched close ends the walk with 3.
  ExpectExamples({
      {"1+2*3", 0.25, 9, Exact, stOk},
      {"2*3+1", -7, 7, Exact, stOk},
      {"10-2*3", 0, 24, Exact, stOk},
      {"8/2/2", 5, 2, Exact, stOk},
      {"2-3-4", 1, -5, Exact, stOk},
      {"1+(2*3)", 0, 7, Exact, stOk},
      {"2*(3+1)", 0, 8, Exact, stOk},
      {"(1+2)*(3+4)", 0, 21, Exact, stOk},
      {"x*(x+1)/2", 3, 6, Exact, stOk},
      {"((x))", 7, 7, Exact, stOk},
      {"sin x+1", 0.5, 1.479426, About, stOk},
      {"sin(x)+1", 0.5, 1.479426, About, stOk},
      {"sinx", 0.5, 0.479426, About, stOk},
      {"sin x*2", 0.5, 0.958851, About, stOk},
      {"2*sin x", 0.5, 0.958851, About, stOk},
      {"sin 2", 0, 0.909297, About, stOk},
      {"sin2", 3, 0.909297, About, stOk},
      {"sin sin x", 0.5, 0.461270, About, stOk},
      {"sin cos(x+1)", 0.5, 0.070678, About, stOk},
      {"x)+(x", 3, 3, Exact, stOk},
      {"(x))+((x)", 3, 3, Exact, stOk},
      {"1/x", 0, 0, Exact, stUndefined},
      {"ln x*2", -1, 0, Exact, stUndefined},
      {"4/2+ln x", -1, 2, Exact, stUndefined},
      {"ln x+4/2", -1, 2, Exact, stOk},
      {"2/ln x", -1, 0, Exact, stUndefined},
  });
}

TEST(Evaluator, EdgeCases) {
  // acos writes stOk when it succeeds: at -0.5 sqrt fails and counts 0, then acos gives -1.047198
  // and clears the failure. asin 2+8/2 is (0+8)/2 = 4 with stOk from the division, while 8/2+asin
  // 2 ends on the failure. x)*0+(x stays 4 because the product is not reached.
  ExpectExamples({
      {"42", 3, 42, Exact, stOk},
      {"x", -2.5, -2.5, Exact, stOk},
      {"x*sin 2", 1, 0.909297, About, stOk},
      {"sin 2+x", 1, 1.909297, About, stOk},
      {"1+ln x", -1, 1, Exact, stUndefined},
      {"x)*0+(x", 4, 4, Exact, stOk},
      {"asin 2+8/2", 0, 4, Exact, stOk},
      {"8/2+asin 2", 0, 4, Exact, stUndefined},
      {"sqrt x+acos x", -0.5, -1.047198, About, stOk},
      {std::string(127, '(') + "x" + std::string(127, ')'), 9, 9, Exact, stOk},
  });
}

TEST(Evaluator, ANilCursorYieldsZero) {
  TokenNode* cursor = nullptr;
  EXPECT_EQ(EvalExpression(RealFromInt(5), cursor).Value, 0.0);
  EXPECT_EQ(cursor, nullptr);
}

TEST(Evaluator, EvaluationsAtDifferentXDependOnlyOnTheirOwnX) {
  ASSERT_TRUE(TokenizeObserved("x*x-1").Accepted);
  // The second 2 comes after 3 and -4, so a value kept over from an earlier walk would show.
  const double xs[] = {2, 3, -4, 2};
  const double expected[] = {3, 8, 15, 3};
  for (int i = 0; i < 4; ++i) {
    // The walk moves the cursor and leaves the nodes as they are, so each pass restarts from
    // TokenHead on the same list.
    TokenNode* cursor = TokenHead;
    EXPECT_EQ(EvalExpression(RealFromInt(static_cast<int>(xs[i])), cursor).Value, expected[i]);
    EXPECT_EQ(cursor, nullptr);
  }
  ReleaseList();
}

// The n-th node (from 1) of the list in TokenHead.
TokenNode* NodeAt(int n) {
  // There is no end check: n must lie within the list, and the pointer is good only until
  // ReleaseList.
  TokenNode* node = TokenHead;
  while (--n > 0) node = node->Next;
  return node;
}

TEST(Evaluator, TheCursorStopsOnTheCloseThatEndsTheExpressionOrAtTheEnd) {
  ASSERT_TRUE(TokenizeObserved("x)+(x").Accepted);
  TokenNode* cursor = TokenHead;
  EvalExpression(RealFromInt(1), cursor);
  EXPECT_EQ(cursor, NodeAt(2));
  ReleaseList();

  ASSERT_TRUE(TokenizeObserved("sin(x)+1").Accepted);
  cursor = TokenHead;
  // EvalFactor stops on the last node of its operand, not past it, so the caller has to step on to
  // reach the +.
  EvalFactor(RealFromInt(1), cursor);
  EXPECT_EQ(cursor, NodeAt(4));   // the ")" of the operand
  ReleaseList();

  ASSERT_TRUE(TokenizeObserved("sin cos x*2").Accepted);
  cursor = TokenHead;
  EvalFactor(RealFromInt(1), cursor);
  EXPECT_EQ(cursor, NodeAt(3));   // the x of the innermost operand
  ReleaseList();
}

// Handlers that record their calls, for lists built by hand.
struct Call {
  char Handler;
  double Left;
  // 0 for a function, which has one operand.
  double Right;
};
// Shared by the Record handlers, which are given only their operands and so have no other place to
// log to.
std::vector<Call> Calls;

Real RecordAdd(Real l, Real r) { Calls.push_back({'+', l.Value, r.Value}); return l + r; }
Real RecordMul(Real l, Real r) { Calls.push_back({'*', l.Value, r.Value}); return l * r; }
Real RecordSub(Real l, Real r) { Calls.push_back({'-', l.Value, r.Value}); return l - r; }
Real RecordNeg(Real x) { Calls.push_back({'f', x.Value, 0}); return -x; }

// Comparing sizes first keeps the index within both lists; the order of the calls counts as well
// as their arguments.
bool CallsAre(const std::vector<Call>& expected) {
  if (Calls.size() != expected.size()) return false;
  for (size_t i = 0; i < expected.size(); ++i) {
    if (Calls[i].Handler != expected[i].Handler || Calls[i].Left != expected[i].Left ||
        Calls[i].Right != expected[i].Right)
      return false;
  }
  return true;
}

class EvaluatorCalls : public ::testing::Test {
 protected:
  void SetUp() override { Calls.clear(); }
};

// 5 - f(2 + x) * 3 at x = 4: the left-hand value is complete before the right-hand
// operand, and every operand before the handler that takes it.
TEST_F(EvaluatorCalls, HandlersRunInTheOrderTheirOperandsAreCompleted) {
  HandList list({NumberNode(5), OperatorNode(RecordSub), FunctionNode(RecordNeg),
                 PlainNode(tkOpen), NumberNode(2), OperatorNode(RecordAdd), PlainNode(tkVariable),
                 PlainNode(tkClose), OperatorNode(RecordMul), NumberNode(3)});
  TokenNode* cursor = list.First();
  EXPECT_EQ(EvalExpression(RealFromInt(4), cursor).Value, 33);   // ((5 - (-6)) * 3)
  // f waits for the 6 from the brackets and the subtraction for the -6 from f; with no precedence,
  // the product takes 11.
  EXPECT_TRUE(CallsAre({{'+', 2, 4}, {'f', 6, 0}, {'-', 5, -6}, {'*', 11, 3}}));
}

TEST_F(EvaluatorCalls, AnUnmatchedCloseEndsTheWalkAndNothingAfterItIsCalled) {
  HandList list({PlainNode(tkVariable), PlainNode(tkClose), OperatorNode(RecordAdd),
                 PlainNode(tkOpen), PlainNode(tkVariable)});
  TokenNode* cursor = list.First();
  EXPECT_EQ(EvalExpression(RealFromInt(3), cursor).Value, 3);
  // First returns a pointer into Nodes, so the stop can be compared with the address of an
  // element.
  EXPECT_EQ(cursor, &list.Nodes[1]);
  EXPECT_TRUE(Calls.empty());
}

TEST_F(EvaluatorCalls, APendingOperatorNotYetUsedIsReplaced) {
  // The + gives way to * before 2 arrives, so the result is 7*2 = 14 and RecordAdd is not called.
  HandList list({NumberNode(7), OperatorNode(RecordAdd), OperatorNode(RecordMul), NumberNode(2)});
  TokenNode* cursor = list.First();
  EXPECT_EQ(EvalExpression(RealFromInt(0), cursor).Value, 14);
  EXPECT_TRUE(CallsAre({{'*', 7, 2}}));
}

// A function node with no operand after it counts as 0; its handler is not called and
// nothing past the list is read.
TEST_F(EvaluatorCalls, AFunctionWithNoOperandCountsAsZeroWithoutItsHandler) {
  HandList alone({FunctionNode(RecordNeg)});
  TokenNode* cursor = alone.First();
  EXPECT_EQ(EvalExpression(RealFromInt(3), cursor).Value, 0);
  EXPECT_EQ(cursor, nullptr);

  // EvalFactor alone stays on the function node, whereas EvalExpression above stepped past it to
  // the end.
  cursor = alone.First();
  EXPECT_EQ(EvalFactor(RealFromInt(3), cursor).Value, 0);
  EXPECT_EQ(cursor, alone.First());

  HandList last({NumberNode(2), OperatorNode(RecordAdd), FunctionNode(RecordNeg)});
  cursor = last.First();
  EXPECT_EQ(EvalExpression(RealFromInt(3), cursor).Value, 2);
  // The missing operand still enters the addition as 0, and no 'f' entry appears.
  EXPECT_TRUE(CallsAre({{'+', 2, 0}}));

  // SetUp runs once per test, so the log is emptied by hand between the lists.
  Calls.clear();
  // An operator is no operand: f counts 0 and the + is left for the expression, giving 0+5.
  HandList beforeOperator({FunctionNode(RecordNeg), OperatorNode(RecordAdd), NumberNode(5)});
  cursor = beforeOperator.First();
  EXPECT_EQ(EvalExpression(RealFromInt(3), cursor).Value, 5);
  EXPECT_TRUE(CallsAre({{'+', 0, 5}}));
}

}  // namespace
