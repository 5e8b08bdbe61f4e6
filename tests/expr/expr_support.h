// SPDX-License-Identifier: MIT
// Helpers of the expression engine tests: Tokenize and FreeTokenList with what they
// write to the console caught, the node blocks they take and give back, and token lists
// built by hand for the evaluator.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/globals.h"
#include "expr/tokens.h"
#include "platform/console/console.h"

// What one call did besides its result.
struct Effects {
  std::string Written;     // on the console
  uint64_t Allocated;      // node blocks taken, a head node included
  uint64_t Released;       // node blocks given back
};

// Runs call with the console output caught and the node blocks counted.
template <typename Call>
Effects Observe(Call call) {
  TokenNodeTally before = TokenNodes;
  testing::internal::CaptureStdout();
  call();
  ConsoleCheckSignals();
  std::string written = testing::internal::GetCapturedStdout();
  return {written, TokenNodes.Allocated - before.Allocated, TokenNodes.Released - before.Released};
}

struct Scan {
  bool Accepted;
  Effects Did;
};

inline Scan TokenizeObserved(std::string_view text) {
  bool accepted = false;
  Effects did = Observe([&] { accepted = Tokenize(text); });
  return {accepted, did};
}

// Releases the accepted list in TokenHead, its line end caught.
inline Effects ReleaseList() {
  return Observe([] { FreeTokenList(); });
}

// Whether text is accepted; its list, if any, is released again.
inline bool AcceptedAndReleased(std::string_view text) {
  bool accepted = TokenizeObserved(text).Accepted;
  if (accepted) ReleaseList();
  return accepted;
}

// A list of nodes linked in order, for lists that Tokenize never builds.
struct HandList {
  std::vector<TokenNode> Nodes;

  explicit HandList(std::vector<TokenNode> nodes) : Nodes(std::move(nodes)) {
    for (size_t i = 0; i < Nodes.size(); ++i)
      Nodes[i].Next = i + 1 < Nodes.size() ? &Nodes[i + 1] : nullptr;
  }
  TokenNode* First() { return Nodes.empty() ? nullptr : &Nodes.front(); }
};

inline TokenNode NumberNode(double v) { return {tkNumber, Real{v}, nullptr, nullptr, nullptr}; }
inline TokenNode FunctionNode(UnaryFunc f) { return {tkFunction, Real{}, f, nullptr, nullptr}; }
inline TokenNode OperatorNode(BinaryFunc o) { return {tkOperator, Real{}, nullptr, o, nullptr}; }
inline TokenNode PlainNode(TokenKind kind) { return {kind, Real{}, nullptr, nullptr, nullptr}; }
