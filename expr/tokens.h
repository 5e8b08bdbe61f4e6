// SPDX-License-Identifier: MIT
// The expression engine: the token list and its node record, the token kinds, the
// function and operator tables, and the routines of the tokenizer, the evaluator and
// the handlers that the tables point to.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/real.h"

// ---- Handlers ---------------------------------------------------------------------

using UnaryFunc = Real (*)(Real);
using BinaryFunc = Real (*)(Real, Real);   // (value accumulated so far, next operand)

Real OpAdd(Real left, Real right);
Real OpSub(Real left, Real right);
Real OpMul(Real left, Real right);
Real OpDiv(Real left, Real right);

Real FnSin(Real x);
Real FnCos(Real x);
Real FnTan(Real x);
Real FnAsin(Real x);
Real FnAcos(Real x);
Real FnAtan(Real x);
Real FnLn(Real x);
Real FnE(Real x);
Real FnCotan(Real x);
Real FnSqrt(Real x);

// ---- Token list -------------------------------------------------------------------

enum TokenKind : uint8_t {
  tkNumber = 1,     // a run of decimal digits
  tkFunction = 2,   // one of the names of the FunctionTable
  tkOperator = 3,   // "+", "-", "*" or "/"
  tkVariable = 4,   // "x" or "X"
  tkOpen = 5,       // "("
  tkClose = 6,      // ")"
};

// One token. Value, Func and Oper are 0 or nil where the kind does not use them.
struct TokenNode {
  uint8_t Kind;
  Real Value;
  UnaryFunc Func;
  BinaryFunc Oper;
  TokenNode* Next;
};

// First node of the current list; nil when the list is empty. After FreeTokenList it
// keeps its value, which nothing reads until the next Tokenize sets it.
extern TokenNode* TokenHead;

// Appends a new node after the one tail designates and moves tail onto it. The new
// node's Next is nil; its other fields are left to the caller.
void NewTokenNode(TokenNode*& tail);

// Releases every node of the list in TokenHead, first to last, then writes one line end
// to the console.
void FreeTokenList();

// One heap block per node, the head node of a list under construction included. Every
// block taken and given back is counted, so that a pass can be seen to return them all.
struct TokenNodeTally {
  uint64_t Allocated;
  uint64_t Released;
};
extern TokenNodeTally TokenNodes;

TokenNode* AllocateTokenNode();
void ReleaseTokenNode(TokenNode* node);

// ---- Tables -----------------------------------------------------------------------

struct FunctionEntry {
  std::string_view Name;   // lower case, at most 5 characters, never containing "x"
  UnaryFunc Func;
};

struct OperatorEntry {
  char Symbol;       // the operator character that selects the entry
  BinaryFunc Oper;
};

constexpr std::size_t FunctionCount = 10;
constexpr std::size_t OperatorCount = 4;

// Entries are numbered from 1, as LookupFunction reports them: entry i is element i - 1.
extern const std::array<FunctionEntry, FunctionCount> FunctionTable;
extern const std::array<OperatorEntry, OperatorCount> OperatorTable;

// Index (1 to 10) of the FunctionTable entry whose name equals name exactly, case
// included; 0 when none does.
uint8_t LookupFunction(std::string_view name);

// ---- Tokenizer --------------------------------------------------------------------

// Checks text (at most 255 characters) and builds its list in TokenHead; StatusCode is
// left alone. On refusal StatusCode is stSyntax and every node built has been released
// by FreeTokenList, which has written its line end.
bool Tokenize(std::string_view text);

// ---- Evaluator --------------------------------------------------------------------

// Value of the expression that starts at cursor, at the given x. Leaves cursor nil at
// the end of the list, or on the ")" that ended the expression.
Real EvalExpression(Real x, TokenNode*& cursor);

// Value of the function node at cursor applied to the operand that follows it. Leaves
// cursor on the operand's last node. A function node with no operand after it counts
// as 0: its handler is not called and cursor stays on the function node.
Real EvalFactor(Real x, TokenNode*& cursor);
