// SPDX-License-Identifier: MIT
// The tokenizer: one left-to-right scan of the function text that classes every
// character, gathers digits into numbers and letters into names, tests each new token
// against the pending one and closes the pending one into a node of the token list.
#include <array>
#include <cstddef>
#include <string>

#include "common/globals.h"
#include "expr/tokens.h"
#include "platform/text.h"

namespace {

// The class of a character, and the state of the scan: the class of the pending token.
// Closing a pending token of class c adds a node of kind c - 1; ccEnd adds none.
enum CharClass : uint8_t {
  ccEnd = 1,        // the end mark; as a state: nothing pending (the start)
  ccDigit = 2,      // "0" to "9"; a number
  ccLetter = 3,     // "A" to "Z" but "X", after upper-casing; a function name
  ccOperator = 4,   // "+", "-", "*", "/"
  ccVariable = 5,   // "X", after upper-casing
  ccOpen = 6,       // "("
  ccClose = 7,      // ")"
};

constexpr char EndMark = '\0';

// The working record of one Tokenize call.
struct ParseState {
  std::string Text;          // the text followed by the end mark
  std::size_t Pos;           // position of the character being classified, from 1
  CharClass State;           // class of the pending token
  std::string TokenText;     // characters of the pending number, name or operator
  TokenNode* Tail;           // last node of the list being built
  bool SpaceSeen;            // a space came after the pending name began
  bool Done;                 // the end mark was reached or the text was refused
  bool Ok;                   // the text is still valid; the result
};

// Short names for the class grid. NC is a character that no class takes, which refuses
// the text; SP, the space, takes none either but only separates.
constexpr CharClass EN = ccEnd, DG = ccDigit, LT = ccLetter, OP = ccOperator,
                    VR = ccVariable, OB = ccOpen, CB = ccClose;
constexpr CharClass NC = CharClass{0}, SP = NC;

// Class of every byte value. Lower-case letters class as their upper-case forms, which
// is what upper-casing "a" to "z" first gives. Every byte outside printable ASCII takes
// no class, except code 0, the end mark.
constexpr std::array<CharClass, 256> CharClassTable = {
//        x0  x1  x2  x3  x4  x5  x6  x7  x8  x9  xA  xB  xC  xD  xE  xF
/* 0x */  EN, NC, NC, NC, NC, NC, NC, NC, NC, NC, NC, NC, NC, NC, NC, NC,
/* 1x */  NC, NC, NC, NC, NC, NC, NC, NC, NC, NC, NC, NC, NC, NC, NC, NC,
/* 2x */  SP, NC, NC, NC, NC, NC, NC, NC, OB, CB, OP, OP, NC, OP, NC, OP,
/* 3x */  DG, DG, DG, DG, DG, DG, DG, DG, DG, DG, NC, NC, NC, NC, NC, NC,
/* 4x */  NC, LT, LT, LT, LT, LT, LT, LT, LT, LT, LT, LT, LT, LT, LT, LT,
/* 5x */  LT, LT, LT, LT, LT, LT, LT, LT, VR, LT, LT, NC, NC, NC, NC, NC,
/* 6x */  NC, LT, LT, LT, LT, LT, LT, LT, LT, LT, LT, LT, LT, LT, LT, LT,
/* 7x */  LT, LT, LT, LT, LT, LT, LT, LT, VR, LT, LT, NC, NC, NC, NC, NC,
/* 8x */  NC, NC, NC, NC, NC, NC, NC, NC, NC, NC, NC, NC, NC, NC, NC, NC,
/* 9x */  NC, NC, NC, NC, NC, NC, NC, NC, NC, NC, NC, NC, NC, NC, NC, NC,
/* Ax */  NC, NC, NC, NC, NC, NC, NC, NC, NC, NC, NC, NC, NC, NC, NC, NC,
/* Bx */  NC, NC, NC, NC, NC, NC, NC, NC, NC, NC, NC, NC, NC, NC, NC, NC,
/* Cx */  NC, NC, NC, NC, NC, NC, NC, NC, NC, NC, NC, NC, NC, NC, NC, NC,
/* Dx */  NC, NC, NC, NC, NC, NC, NC, NC, NC, NC, NC, NC, NC, NC, NC, NC,
/* Ex */  NC, NC, NC, NC, NC, NC, NC, NC, NC, NC, NC, NC, NC, NC, NC, NC,
/* Fx */  NC, NC, NC, NC, NC, NC, NC, NC, NC, NC, NC, NC, NC, NC, NC, NC,
};

constexpr bool ok = true, no = false;
constexpr std::size_t ClassCount = 7;   // ccEnd to ccClose

// Which token may follow which: the row is the pending token's class, the column the
// class of the token that begins. A digit after a digit never asks (it continues the
// number); a letter after a letter asks only when a space lies between them.
constexpr std::array<std::array<bool, ClassCount>, ClassCount> Succession = {{
//                    next: End Digit Letter Oper  Var  Open Close
/* ccEnd      */           {no,  ok,   ok,    no,  ok,   ok,   no},
/* ccDigit    */           {ok,  no,   no,    ok,  no,   no,   ok},
/* ccLetter   */           {no,  ok,   ok,    no,  ok,   ok,   no},
/* ccOperator */           {no,  ok,   ok,    no,  ok,   ok,   no},
/* ccVariable */           {ok,  no,   no,    ok,  no,   no,   ok},
/* ccOpen     */           {no,  ok,   ok,    no,  ok,   ok,   no},
/* ccClose    */           {ok,  no,   no,    ok,  no,   no,   ok},
}};

bool MayFollow(CharClass state, CharClass next) {
  return Succession[state - ccEnd][next - ccEnd];
}

// Refuses the text: the scan is over and the result is false.
void FailParse(ParseState& ps) {
  ps.Done = true;
  ps.Ok = false;
}

// Appends a node of the kind with every other field 0 or nil; the caller sets the one
// its kind uses.
TokenNode* AppendNode(ParseState& ps, TokenKind kind) {
  NewTokenNode(ps.Tail);
  TokenNode* node = ps.Tail;
  node->Kind = kind;
  node->Value = Real{};
  node->Func = nullptr;
  node->Oper = nullptr;
  return node;
}

// The node of a number whose conversion fails stays in the list and goes with it.
bool CloseNumber(ParseState& ps) {
  TokenNode* node = AppendNode(ps, tkNumber);
  if (TextToReal(ps.TokenText, node->Value)) return true;
  FailParse(ps);
  return false;
}

// A name that is not in the FunctionTable is refused before any node is added.
bool CloseName(ParseState& ps) {
  uint8_t index = LookupFunction(ps.TokenText);
  if (index == 0) {
    FailParse(ps);
    return false;
  }
  AppendNode(ps, tkFunction)->Func = FunctionTable[index - 1].Func;
  return true;
}

// The OperatorTable entry that the operator's one character selects.
BinaryFunc OperatorFor(char symbol) {
  for (const OperatorEntry& entry : OperatorTable) {
    if (entry.Symbol == symbol) return entry.Oper;
  }
  return nullptr;
}

// Turns the pending token into its node; false when it was refused instead.
bool ClosePending(ParseState& ps) {
  switch (ps.State) {
    case ccEnd: return true;
    case ccDigit: return CloseNumber(ps);
    case ccLetter: return CloseName(ps);
    case ccOperator:
      AppendNode(ps, tkOperator)->Oper = OperatorFor(ps.TokenText.front());
      return true;
    default:                                               // variable, parentheses
      AppendNode(ps, static_cast<TokenKind>(ps.State - 1));
      return true;
  }
}

// A token of class next begins (ccEnd: the text ends). On acceptance the pending token
// is closed and next becomes the state; the end of the text ends the scan either way.
void AdvanceState(ParseState& ps, CharClass next) {
  bool allowed = MayFollow(ps.State, next);
  if (next == ccEnd) ps.Done = true;
  if (!allowed) {
    FailParse(ps);
    return;
  }
  if (!ClosePending(ps)) return;
  ps.TokenText.clear();                                    // the new token's text starts
  ps.State = next;
}

// The end mark is the character after the text. A code 0 inside the text is a control
// character like any other and refuses it, rather than cutting the text short there.
bool AtEndMark(const ParseState& ps) { return ps.Pos == ps.Text.size(); }

// Classes the character at Pos and acts on it.
void ClassifyCharacter(ParseState& ps) {
  char typed = ps.Text[ps.Pos - 1];
  switch (CharClassTable[static_cast<unsigned char>(typed)]) {
    case ccVariable: AdvanceState(ps, ccVariable); break;
    case ccDigit:
      if (ps.State != ccDigit) AdvanceState(ps, ccDigit);
      ps.TokenText += typed;
      break;
    case ccOperator:
      AdvanceState(ps, ccOperator);
      ps.TokenText += typed;
      break;
    case ccLetter:
      if (ps.State != ccLetter || ps.SpaceSeen) {
        AdvanceState(ps, ccLetter);
        ps.SpaceSeen = false;
      }
      ps.TokenText += typed;                               // as typed, not upper-cased
      break;
    case ccOpen: AdvanceState(ps, ccOpen); break;
    case ccClose: AdvanceState(ps, ccClose); break;
    case ccEnd:
      if (AtEndMark(ps)) AdvanceState(ps, ccEnd);
      else FailParse(ps);
      break;
    default:
      if (typed == ' ') ps.SpaceSeen = true;
      else FailParse(ps);
      break;
  }
}

// True when the text, end mark aside, holds as many "(" as ")".
bool CheckParentheses(const ParseState& ps) {
  int count = 0;
  for (std::size_t i = 0; i + 1 < ps.Text.size(); ++i) {
    if (ps.Text[i] == '(') ++count;
    if (ps.Text[i] == ')') --count;
  }
  return count == 0;
}

// The list starts at a head node that carries no token.
void StartList(ParseState& ps) {
  TokenHead = AllocateTokenNode();
  TokenHead->Next = nullptr;
  ps.Tail = TokenHead;
}

// Drops the head node: TokenHead becomes the first real node, nil when there is none.
void FinishList() {
  TokenNode* first = TokenHead->Next;
  ReleaseTokenNode(TokenHead);
  TokenHead = first;
}

}  // namespace

bool Tokenize(std::string_view text) {
  ParseState ps{};
  ps.Text = CutText(text);
  ps.Text += EndMark;
  ps.State = ccEnd;
  ps.Pos = 0;
  ps.TokenText.clear();
  StartList(ps);
  ps.Ok = true;
  ps.SpaceSeen = false;
  ps.Done = false;
  while (!ps.Done) {
    ++ps.Pos;
    ClassifyCharacter(ps);
  }
  FinishList();
  if (ps.Ok) ps.Ok = CheckParentheses(ps);
  if (!ps.Ok) {
    StatusCode = stSyntax;
    FreeTokenList();
  }
  return ps.Ok;
}
