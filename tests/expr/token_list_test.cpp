// SPDX-License-Identifier: MIT
// The token list and the tables: the node record, appending nodes, releasing a list
// node by node with its one line end, the lookup of function names, and what each
// operator character makes the evaluator do.
#include <gtest/gtest.h>

#include <cstddef>
#include <string_view>
#include <type_traits>

#include "tests/expr/expr_support.h"

namespace {

// Checks the layout and kind numbers of a node, appending through a tail pointer, releasing, and
// name lookup. Observe counts the node blocks and catches console output around a call.
// FreeTokenList works on whatever TokenHead points to, so a test sets TokenHead or tokenizes a
// text before it releases. The last test joins the parts, taking one text per operator from
// tokenizing to its value.
TEST(TokenList, NodeFieldsComeInTheirOrder) {
  EXPECT_TRUE(std::is_standard_layout_v<TokenNode>);
  EXPECT_EQ(offsetof(TokenNode, Kind), 0u);
  EXPECT_LT(offsetof(TokenNode, Kind), offsetof(TokenNode, Value));
  EXPECT_LT(offsetof(TokenNode, Value), offsetof(TokenNode, Func));
  EXPECT_LT(offsetof(TokenNode, Func), offsetof(TokenNode, Oper));
  EXPECT_LT(offsetof(TokenNode, Oper), offsetof(TokenNode, Next));
  EXPECT_EQ(sizeof(TokenNode::Kind), 1u);
  const int kinds[] = {tkNumber, tkFunction, tkOperator, tkVariable, tkOpen, tkClose};
  // Kinds run from 1 to 6 in this order, so 0, the kind of a zeroed node, is none of them.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(kinds[i], i + 1);
}

TEST(TokenList, NewTokenNodeAppendsAfterTheTailAndMovesIt) {
  // The head lives on the stack and only anchors the chain, so it is not among the blocks counted.
  TokenNode head{};
  head.Next = nullptr;
  TokenNode* tail = &head;
  Effects did = Observe([&] {
    NewTokenNode(tail);
    NewTokenNode(tail);
  });
  ASSERT_NE(head.Next, nullptr);
  EXPECT_EQ(head.Next->Next, tail);
  EXPECT_EQ(tail->Next, nullptr);
  EXPECT_EQ(did.Allocated, 2u);
  EXPECT_EQ(did.Written, "");
  // Skips the stack head, since FreeTokenList must be given only nodes that NewTokenNode took.
  TokenHead = head.Next;
  Effects freed = ReleaseList();
  EXPECT_EQ(freed.Released, 2u);
}

TEST(TokenList, FreeTokenListReleasesEveryNodeAndWritesOneLineEnd) {
  struct Case {
    std::string_view Text;
    uint64_t Nodes;
  };
  // 2*sin(x) is 2, *, sin, (, x and ): six nodes, brackets included.
  const Case cases[] = {{"x", 1}, {"2*sin(x)", 6}, {"((x))", 5}};
  for (const Case& c : cases) {
    ASSERT_TRUE(TokenizeObserved(c.Text).Accepted) << c.Text;
    Effects freed = ReleaseList();
    EXPECT_EQ(freed.Released, c.Nodes) << c.Text;
    EXPECT_EQ(freed.Written, "\n") << c.Text;
  }
}

TEST(TokenList, FreeTokenListOnAnEmptyListReleasesNothingAndStillWritesOneLineEnd) {
  TokenHead = nullptr;
  Effects freed = ReleaseList();
  EXPECT_EQ(freed.Released, 0u);
  EXPECT_EQ(freed.Written, "\n");
}

TEST(TokenList, LookupFunctionFindsTheTableEntriesInOrderAndNothingElse) {
  struct Case {
    std::string_view Name;
    uint8_t Index;
    UnaryFunc Func;
  };
  const Case cases[] = {
      {"sin", 1, FnSin},   {"cos", 2, FnCos}, {"tan", 3, FnTan},     {"asin", 4, FnAsin},
      {"acos", 5, FnAcos}, {"atan", 6, FnAtan}, {"ln", 7, FnLn},     {"e", 8, FnE},
      {"cotan", 9, FnCotan}, {"sqrt", 10, FnSqrt},
      {"Sin", 0, nullptr}, {"SIN", 0, nullptr}, {"SQRT", 0, nullptr}, {"sinh", 0, nullptr},
      {"exp", 0, nullptr}, {"log", 0, nullptr}, {"", 0, nullptr},     {"si", 0, nullptr},
      {"cotann", 0, nullptr}, {"sin ", 0, nullptr}, {"E", 0, nullptr},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LookupFunction(c.Name), c.Index) << '"' << c.Name << '"';
    if (c.Index != 0) {
      // Lookup counts from 1 so that 0 can mean not found; the table counts from 0, so cotan, 9,
      // is entry 8.
      EXPECT_EQ(FunctionTable[c.Index - 1].Func, c.Func) << c.Name;
    }
  }
  // Begins with the entry e but does not equal it: a matching prefix is not enough.
  EXPECT_EQ(LookupFunction(std::string(255, 'e')), 0);
}

// 7 and 2 give a different value under each of the four operations, in either order:
// an operator character that reached the wrong handler, or its operands swapped, shows.
TEST(TokenList, EachOperatorCharacterMakesTheEvaluatorDoItsOperation) {
  struct Case {
    std::string_view Text;
    double Value;
  };
  const Case cases[] = {{"7+2", 9}, {"7-2", 5}, {"7*2", 14}, {"7/2", 3.5}};
  for (const Case& c : cases) {
    ASSERT_TRUE(TokenizeObserved(c.Text).Accepted) << c.Text;
    StatusCode = stOk;
    TokenNode* cursor = TokenHead;
    // No text holds x, so the 0 passed in has no effect on the value.
    const double value = EvalExpression(RoundToReal(0), cursor).Value;
    EXPECT_EQ(value, c.Value) << c.Text;
    EXPECT_EQ(StatusCode, stOk) << c.Text;
    ReleaseList();
  }
}

}  // namespace
