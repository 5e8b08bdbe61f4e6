// SPDX-License-Identifier: MIT
// The token list (one heap block per node, released node by node) and the two constant
// tables through which tokens reach their handlers.
#include "expr/tokens.h"

#include "platform/console/console.h"

TokenNode* TokenHead = nullptr;

const std::array<FunctionEntry, FunctionCount> FunctionTable = {{
    // Index  Name     Handler
    /*  1 */ {"sin",   FnSin},
    /*  2 */ {"cos",   FnCos},
    /*  3 */ {"tan",   FnTan},
    /*  4 */ {"asin",  FnAsin},
    /*  5 */ {"acos",  FnAcos},
    /*  6 */ {"atan",  FnAtan},
    /*  7 */ {"ln",    FnLn},
    /*  8 */ {"e",     FnE},
    /*  9 */ {"cotan", FnCotan},
    /* 10 */ {"sqrt",  FnSqrt},
}};

const std::array<OperatorEntry, OperatorCount> OperatorTable = {{
    // Index  Symbol   Handler
    /*  1 */ {'+',     OpAdd},
    /*  2 */ {'-',     OpSub},
    /*  3 */ {'*',     OpMul},
    /*  4 */ {'/',     OpDiv},
}};

TokenNodeTally TokenNodes = {0, 0};

TokenNode* AllocateTokenNode() {
  ++TokenNodes.Allocated;
  return new TokenNode;
}

void ReleaseTokenNode(TokenNode* node) {
  ++TokenNodes.Released;
  delete node;
}

void NewTokenNode(TokenNode*& tail) {
  TokenNode* node = AllocateTokenNode();
  tail->Next = node;
  tail = node;
  node->Next = nullptr;
}

// TokenHead is left as it is: nothing reads it again before the next Tokenize.
void FreeTokenList() {
  TokenNode* node = TokenHead;
  while (node != nullptr) {
    TokenNode* next = node->Next;
    ReleaseTokenNode(node);
    node = next;
  }
  ConsoleWriteLn();
}

uint8_t LookupFunction(std::string_view name) {
  for (std::size_t i = 0; i < FunctionTable.size(); ++i) {
    if (FunctionTable[i].Name == name) return static_cast<uint8_t>(i + 1);
  }
  return 0;
}
