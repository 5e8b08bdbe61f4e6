// The expression engine: the token list and its node record, the token kinds, the
// function and operator tables, and the routines of the tokenizer, the evaluator and
// the handlers that the tables point to.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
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

// First node of the current list; nil when the list is empty or released.
extern TokenNode* TokenHead;

// Appends a new node after the one tail designates and moves tail onto it. The new
// node's Next is nil; the caller fills its other fields.
void NewTokenNode(TokenNode*& tail);

// Releases every node of the list in TokenHead, then writes one line end to the console.
void FreeTokenList();

// ---- Tables -----------------------------------------------------------------------

struct FunctionEntry {
  std::string_view Name;   // lower case, at most 5 characters, never containing "x"
  UnaryFunc Func;
};

struct OperatorEntry {
  char Symbol;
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

// The class of a character, and the state of the tokenizer: the class of the pending
// token. Closing a token of class c adds a node of kind c - 1. ccSpace and ccInvalid
// are classes of characters only, never states.
enum CharClass : uint8_t {
  ccEnd = 1,        // the end mark after the text; as a state: nothing pending
  ccDigit = 2,
  ccLetter = 3,
  ccOperator = 4,
  ccVariable = 5,
  ccOpen = 6,
  ccClose = 7,
  ccSpace = 8,
  ccInvalid = 9,
};

constexpr char EndMark = '\0';

// The working record of one Tokenize call.
struct ParseState {
  std::string Text;          // the text followed by the end mark
  std::size_t Pos;           // 1-based position of the character being classified
  CharClass State;           // class of the pending token
  std::string TokenText;     // characters of the pending number, name or operator
  TokenNode* Tail;           // last node of the list being built
  bool SpaceSeen;            // a space came after the pending name began
  bool Done;                 // the end mark was reached or the text was refused
  bool Ok;                   // the text is still valid
};

// Checks text (at most 255 characters) and builds its list in TokenHead. On refusal
// StatusCode is stSyntax and every node built has been released by FreeTokenList.
bool Tokenize(std::string_view text);

// The class of byte c, as typed: lower-case letters class as their upper-case forms.
// The end mark byte is ccInvalid here: only its position after the text makes it ccEnd.
CharClass ClassOf(unsigned char c);

// Whether a token of class next may follow a pending token of class state.
bool MayFollow(CharClass state, CharClass next);

// A token of class next begins (ccEnd: the text ends): accepts or refuses the
// succession, and on acceptance closes the pending token and makes next the state.
void AdvanceState(ParseState& ps, CharClass next);

// Refuses the text: the scan is over and the result is false.
void FailParse(ParseState& ps);

// True when the text holds as many "(" as ")".
bool CheckParentheses(const ParseState& ps);

// ---- Evaluator --------------------------------------------------------------------

// Value of the expression that starts at cursor, at the given x. Leaves cursor nil at
// the end of the list, or on the ")" that ended the expression.
Real EvalExpression(Real x, TokenNode*& cursor);

// Value of the function node at cursor applied to the operand that follows it. Leaves
// cursor on the operand's last node. A function node with no operand after it counts
// as 0: its handler is not called and cursor stays on the function node.
Real EvalFactor(Real x, TokenNode*& cursor);
