// SPDX-License-Identifier: MIT
// The evaluator: the value of the function at one x, found by walking the token list
// once, left to right. Operators apply strictly in the order they come, with no
// precedence; a function applies to the one operand that follows it; parentheses group.
#include "expr/tokens.h"

namespace {

bool IsOperand(const TokenNode* node) {
  if (node == nullptr) return false;
  return node->Kind == tkNumber || node->Kind == tkVariable || node->Kind == tkFunction ||
         node->Kind == tkOpen;
}

// The accumulator of one EvalExpression call and its pending operator.
struct Accumulator {
  Real Value;
  BinaryFunc Pending;
  bool HasPending;
};

// Combines an operand's value v with what the expression has so far.
void Combine(Accumulator& acc, Real v) {
  if (acc.HasPending) {
    acc.Value = acc.Pending(acc.Value, v);
    acc.HasPending = false;
  } else {
    acc.Value = v;
  }
}

}  // namespace

Real EvalExpression(Real x, TokenNode*& cursor) {
  Accumulator acc{Real{}, nullptr, false};
  while (cursor != nullptr) {
    TokenNode* node = cursor;
    switch (node->Kind) {
      case tkNumber: Combine(acc, node->Value); break;
      case tkVariable: Combine(acc, x); break;
      case tkFunction: Combine(acc, EvalFactor(x, cursor)); break;
      case tkOpen:
        cursor = node->Next;
        Combine(acc, EvalExpression(x, cursor));
        break;
      case tkOperator:
        acc.Pending = node->Oper;
        acc.HasPending = true;
        break;
      case tkClose: return acc.Value;                      // cursor stays on the ")"
      default: break;
    }
    if (cursor != nullptr) cursor = cursor->Next;
  }
  return acc.Value;
}

Real EvalFactor(Real x, TokenNode*& cursor) {
  UnaryFunc f = cursor->Func;
  TokenNode* operand = cursor->Next;
  if (!IsOperand(operand)) return Real{};                  // never built by Tokenize
  cursor = operand;
  switch (operand->Kind) {
    case tkFunction: return f(EvalFactor(x, cursor));
    case tkVariable: return f(x);
    case tkNumber: return f(operand->Value);
    default:                                               // tkOpen
      cursor = operand->Next;
      return f(EvalExpression(x, cursor));
  }
}
