// The tokenizer: one left-to-right scan of the function text that classes every
// character, gathers digits into numbers and letters into names, tests each new token
// against the pending one and closes the pending one into a node of the token list.
#include <array>

#include "driver/globals.h"
#include "expr/tokens.h"
#include "platform/text.h"

namespace {

// Short names for the class table.
constexpr CharClass DG = ccDigit, LT = ccLetter, OP = ccOperator, VR = ccVariable,
                    OB = ccOpen, CB = ccClose, SP = ccSpace, IV = ccInvalid;

// Class of every byte value. Lower-case letters class as their upper-case forms, which
// is what upper-casing "a" to "z" first would give; every byte outside printable ASCII
// is invalid, NUL included (the end mark is recognised by its position, not its code).
constexpr std::array<CharClass, 256> CharClassTable = {
//        x0  x1  x2  x3  x4  x5  x6  x7  x8  x9  xA  xB  xC  xD  xE  xF
/* 0x */  IV, IV, IV, IV, IV, IV, IV, IV, IV, IV, IV, IV, IV, IV, IV, IV,
/* 1x */  IV, IV, IV, IV, IV, IV, IV, IV, IV, IV, IV, IV, IV, IV, IV, IV,
/* 2x */  SP, IV, IV, IV, IV, IV, IV, IV, OB, CB, OP, OP, IV, OP, IV, OP,
/* 3x */  DG, DG, DG, DG, DG, DG, DG, DG, DG, DG, IV, IV, IV, IV, IV, IV,
/* 4x */  IV, LT, LT, LT, LT, LT, LT, LT, LT, LT, LT, LT, LT, LT, LT, LT,
/* 5x */  LT, LT, LT, LT, LT, LT, LT, LT, VR, LT, LT, IV, IV, IV, IV, IV,
/* 6x */  IV, LT, LT, LT, LT, LT, LT, LT, LT, LT, LT, LT, LT, LT, LT, LT,
/* 7x */  LT, LT, LT, LT, LT, LT, LT, LT, VR, LT, LT, IV, IV, IV, IV, IV,
/* 8x */  IV, IV, IV, IV, IV, IV, IV, IV, IV, IV, IV, IV, IV, IV, IV, IV,
/* 9x */  IV, IV, IV, IV, IV, IV, IV, IV, IV, IV, IV, IV, IV, IV, IV, IV,
/* Ax */  IV, IV, IV, IV, IV, IV, IV, IV, IV, IV, IV, IV, IV, IV, IV, IV,
/* Bx */  IV, IV, IV, IV, IV, IV, IV, IV, IV, IV, IV, IV, IV, IV, IV, IV,
/* Cx */  IV, IV, IV, IV, IV, IV, IV, IV, IV, IV, IV, IV, IV, IV, IV, IV,
/* Dx */  IV, IV, IV, IV, IV, IV, IV, IV, IV, IV, IV, IV, IV, IV, IV, IV,
/* Ex */  IV, IV, IV, IV, IV, IV, IV, IV, IV, IV, IV, IV, IV, IV, IV, IV,
/* Fx */  IV, IV, IV, IV, IV, IV, IV, IV, IV, IV, IV, IV, IV, IV, IV, IV,
};

constexpr bool ok = true, no = false;
constexpr std::size_t StateCount = 7;   // ccEnd to ccClose

// Which token may follow which: the row is the pending token's class, the column the
// class of the token that begins. A digit after a digit never asks (it continues the
// number); a letter after a letter asks only when a space lies between them.
constexpr std::array<std::array<bool, StateCount>, StateCount> Succession = {{
//                    next: End Digit Letter Oper  Var  Open Close
/* ccEnd      */           {no,  ok,   ok,    no,  ok,   ok,   no},
/* ccDigit    */           {ok,  no,   no,    ok,  no,   no,   ok},
/* ccLetter   */           {no,  ok,   ok,    no,  ok,   ok,   no},
/* ccOperator */           {no,  ok,   ok,    no,  ok,   ok,   no},
/* ccVariable */           {ok,  no,   no,    ok,  no,   no,   ok},
/* ccOpen     */           {no,  ok,   ok,    no,  ok,   ok,   no},
/* ccClose    */           {ok,  no,   no,    ok,  no,   no,   ok},
}};

// Adds a node with the given fields after the tail of the list being built.
TokenNode* AppendNode(ParseState& ps, TokenKind kind, UnaryFunc func, BinaryFunc oper) {
  NewTokenNode(ps.Tail);
  TokenNode* node = ps.Tail;
  node->Kind = kind;
  node->Value = Real{};
  node->Func = func;
  node->Oper = oper;
  return node;
}

// A number whose conversion fails is refused; its node stays in the list.
bool CloseNumber(ParseState& ps) {
  TokenNode* node = AppendNode(ps, tkNumber, nullptr, nullptr);
  Real value{};
  bool converted = TextToReal(ps.TokenText, value);
  node->Value = value;
  if (!converted) {
    FailParse(ps);
    return false;
  }
  ps.TokenText.clear();
  return true;
}

// A name that is not in the FunctionTable is refused before any node is added.
bool CloseName(ParseState& ps) {
  uint8_t index = LookupFunction(ps.TokenText);
  if (index == 0) {
    FailParse(ps);
    return false;
  }
  AppendNode(ps, tkFunction, FunctionTable[index - 1].Func, nullptr);
  ps.TokenText.clear();
  return true;
}

BinaryFunc OperatorFor(char symbol) {
  for (const OperatorEntry& entry : OperatorTable) {
    if (entry.Symbol == symbol) return entry.Oper;
  }
  return nullptr;
}

void CloseOperator(ParseState& ps) {
  AppendNode(ps, tkOperator, nullptr, OperatorFor(ps.TokenText.front()));
  ps.TokenText.clear();
}

// Turns the pending token into its node; false when it was refused instead.
bool ClosePending(ParseState& ps) {
  switch (ps.State) {
    case ccEnd: return true;
    case ccDigit: return CloseNumber(ps);
    case ccLetter: return CloseName(ps);
    case ccOperator: CloseOperator(ps); return true;
    default: AppendNode(ps, static_cast<TokenKind>(ps.State - 1), nullptr, nullptr); return true;
  }
}

// Classes the character at Pos and acts on it.
void ScanCharacter(ParseState& ps) {
  char c = ps.Text[ps.Pos - 1];
  CharClass cls = ps.Pos == ps.Text.size() ? ccEnd : ClassOf(static_cast<unsigned char>(c));
  switch (cls) {
    case ccDigit:
      if (ps.State != ccDigit) AdvanceState(ps, ccDigit);
      ps.TokenText += c;
      break;
    case ccOperator:
      AdvanceState(ps, ccOperator);
      ps.TokenText += c;
      break;
    case ccLetter:
      if (ps.State != ccLetter || ps.SpaceSeen) {
        AdvanceState(ps, ccLetter);
        ps.SpaceSeen = false;
      }
      ps.TokenText += c;                                   // as typed
      break;
    case ccSpace: ps.SpaceSeen = true; break;
    case ccInvalid: FailParse(ps); break;
    default: AdvanceState(ps, cls); break;                 // end, variable, parentheses
  }
}

// The list starts at a head node that carries no token.
void StartList(ParseState& ps) {
  TokenHead = new TokenNode{};
  TokenHead->Next = nullptr;
  ps.Tail = TokenHead;
}

// Drops the head node: TokenHead becomes the first real node, nil when there is none.
void FinishList() {
  TokenNode* first = TokenHead->Next;
  delete TokenHead;
  TokenHead = first;
}

}  // namespace

CharClass ClassOf(unsigned char c) { return CharClassTable[c]; }

bool MayFollow(CharClass state, CharClass next) {
  if (state < ccEnd || state > ccClose || next < ccEnd || next > ccClose) return false;
  return Succession[state - ccEnd][next - ccEnd];
}

void FailParse(ParseState& ps) {
  ps.Done = true;
  ps.Ok = false;
}

void AdvanceState(ParseState& ps, CharClass next) {
  bool allowed = MayFollow(ps.State, next);
  if (next == ccEnd) ps.Done = true;
  if (!allowed) {
    FailParse(ps);
    return;
  }
  if (ClosePending(ps)) ps.State = next;
}

bool CheckParentheses(const ParseState& ps) {
  int depth = 0;
  for (char c : ps.Text) {
    if (c == '(') ++depth;
    if (c == ')') --depth;
  }
  return depth == 0;
}

bool Tokenize(std::string_view text) {
  ParseState ps{};
  ps.Text = CutText(text);
  ps.Text += EndMark;
  ps.Pos = 0;
  ps.State = ccEnd;
  StartList(ps);
  ps.Ok = true;
  ps.SpaceSeen = false;
  ps.Done = false;
  while (!ps.Done) {
    ++ps.Pos;
    ScanCharacter(ps);
  }
  FinishList();
  if (ps.Ok) ps.Ok = CheckParentheses(ps);
  if (!ps.Ok) {
    StatusCode = stSyntax;
    FreeTokenList();
  }
  return ps.Ok;
}
