// SPDX-License-Identifier: MIT
// Fuzz target: a function text through Tokenize, EvalExpression at several x and
// FreeTokenList. Every node taken is given back, a refusal sets stSyntax, every handler
// keeps to its rules for StatusCode (which ones may write it, and what, inside and
// outside their domains), and every value on the way is a valid Real.
#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/globals.h"
#include "expr/tokens.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/real_check.h"

namespace {

// How a handler may change StatusCode.
enum StatusRule : uint8_t {
  srNone,       // never touches it
  srDomain,     // sets stUndefined (and returns 0) outside its domain, else leaves it
  srReset,      // sets stOk inside its domain, stUndefined (and returns 0) outside
};

// Where the argument (the right operand for the division) surely lies outside a
// handler's domain, and where surely inside; arguments near the edges are left open.
enum DomainKnown : uint8_t { dkOpen, dkOutside, dkInside };
using DomainTest = DomainKnown (*)(Real);

DomainKnown Everywhere(Real) { return dkInside; }
DomainKnown Positive(Real x) { return x > Real{} ? dkInside : dkOutside; }   // NaN: outside
DomainKnown NotZero(Real x) { return x == Real{} ? dkOutside : dkInside; }
DomainKnown OpenUnit(Real x) {                   // -1 < x < 1, where 1 - x*x > 0
  const double m = std::fabs(x.Value);
  if (!(m < 1.0)) return dkOutside;
  return m <= 0.5 ? dkInside : dkOpen;
}
DomainKnown OpenUnitNotZero(Real x) { return x == Real{} ? dkOutside : OpenUnit(x); }
DomainKnown ZeroOutside(Real x) { return x == Real{} ? dkOutside : dkOpen; }   // the sine of 0 is 0

void CheckStatus(StatusRule rule, DomainKnown domain, uint8_t before, Real result) {
  const uint8_t after = StatusCode;
  if (rule == srNone) FUZZ_REQUIRE(after == before, "a handler without a domain changed StatusCode");
  if (rule == srDomain)
    FUZZ_REQUIRE(after == before || after == stUndefined, "a handler set a status other than stUndefined");
  if (rule == srReset)
    FUZZ_REQUIRE(after == stOk || after == stUndefined, "a handler left neither stOk nor stUndefined");
  if (after == stUndefined && before != stUndefined)
    FUZZ_REQUIRE(result == Real{}, "a handler outside its domain returned a value other than 0");
  if (domain == dkOutside) {
    FUZZ_REQUIRE(after == stUndefined, "a handler outside its domain did not set stUndefined");
    FUZZ_REQUIRE(result == Real{}, "a handler outside its domain returned a value other than 0");
  }
  if (domain == dkInside && rule == srReset) FUZZ_REQUIRE(after == stOk, "a handler inside its domain did not set stOk");
  if (domain == dkInside && rule == srDomain) FUZZ_REQUIRE(after == before, "a handler inside its domain changed StatusCode");
}

template <UnaryFunc F, StatusRule Rule, DomainTest Domain>
Real CheckedUnary(Real x) {
  FUZZ_REQUIRE(IsValidReal(x), "a function got an invalid Real");
  const uint8_t before = StatusCode;
  const Real result = F(x);
  FUZZ_REQUIRE(IsValidReal(result), "a function gave an invalid Real");
  CheckStatus(Rule, Domain(x), before, result);
  return result;
}

template <BinaryFunc F, StatusRule Rule, DomainTest Domain>
Real CheckedBinary(Real left, Real right) {
  FUZZ_REQUIRE(IsValidReal(left) && IsValidReal(right), "an operator got an invalid Real");
  const uint8_t before = StatusCode;
  const Real result = F(left, right);
  FUZZ_REQUIRE(IsValidReal(result), "an operator gave an invalid Real");
  CheckStatus(Rule, Domain(right), before, result);
  return result;
}

struct UnaryWrap {
  UnaryFunc Handler;
  UnaryFunc Checked;
};
struct BinaryWrap {
  BinaryFunc Handler;
  BinaryFunc Checked;
};

constexpr UnaryWrap UnaryWraps[] = {
    // handler  checked stand-in: status rule, domain
    {FnSin,     CheckedUnary<FnSin,   srNone,   Everywhere>},
    {FnCos,     CheckedUnary<FnCos,   srNone,   Everywhere>},
    {FnTan,     CheckedUnary<FnTan,   srNone,   Everywhere>},
    {FnAsin,    CheckedUnary<FnAsin,  srReset,  OpenUnit>},
    {FnAcos,    CheckedUnary<FnAcos,  srReset,  OpenUnitNotZero>},
    {FnAtan,    CheckedUnary<FnAtan,  srNone,   Everywhere>},
    {FnLn,      CheckedUnary<FnLn,    srDomain, Positive>},
    {FnE,       CheckedUnary<FnE,     srNone,   Everywhere>},
    {FnCotan,   CheckedUnary<FnCotan, srDomain, ZeroOutside>},
    {FnSqrt,    CheckedUnary<FnSqrt,  srDomain, Positive>},
};

constexpr BinaryWrap BinaryWraps[] = {
    // handler  checked stand-in: status rule, domain of the right operand
    {OpAdd,     CheckedBinary<OpAdd, srNone,  Everywhere>},
    {OpSub,     CheckedBinary<OpSub, srNone,  Everywhere>},
    {OpMul,     CheckedBinary<OpMul, srNone,  Everywhere>},
    {OpDiv,     CheckedBinary<OpDiv, srReset, NotZero>},
};

UnaryFunc CheckedFor(UnaryFunc handler) {
  for (const UnaryWrap& wrap : UnaryWraps)
    if (wrap.Handler == handler) return wrap.Checked;
  FuzzFailure(__FILE__, __LINE__, "a function node points to no handler of the table");
}

BinaryFunc CheckedFor(BinaryFunc handler) {
  for (const BinaryWrap& wrap : BinaryWraps)
    if (wrap.Handler == handler) return wrap.Checked;
  FuzzFailure(__FILE__, __LINE__, "an operator node points to no handler of the table");
}

// Checks the nodes of an accepted list and has its handlers called through the checks.
void CheckAndWrapList() {
  for (TokenNode* node = TokenHead; node != nullptr; node = node->Next) {
    FUZZ_REQUIRE(node->Kind >= tkNumber && node->Kind <= tkClose, "a node of no kind");
    FUZZ_REQUIRE(IsValidReal(node->Value), "a number node holds an invalid Real");
    FUZZ_REQUIRE((node->Func != nullptr) == (node->Kind == tkFunction), "Func set on the wrong kind");
    FUZZ_REQUIRE((node->Oper != nullptr) == (node->Kind == tkOperator), "Oper set on the wrong kind");
    if (node->Func != nullptr) node->Func = CheckedFor(node->Func);
    if (node->Oper != nullptr) node->Oper = CheckedFor(node->Oper);
  }
}

// x at 0, negative, tiny, huge, and where the tracer puts its columns.
const double Abscissas[] = {0.0, -1.0, -2.5, 0.02, 6.38, 0x1p-128, -0x1p-120, 0x1p126,
                            -1.7e38, 3.0e38};

void EvaluateEverywhere() {
  for (double at : Abscissas) {
    const Real x = RoundToReal(at);
    FUZZ_REQUIRE(IsValidReal(x), "RoundToReal gave an invalid Real");
    StatusCode = stOk;
    TokenNode* cursor = TokenHead;
    const Real value = EvalExpression(x, cursor);
    FUZZ_REQUIRE(IsValidReal(value), "EvalExpression gave an invalid Real");
    FUZZ_REQUIRE(StatusCode == stOk || StatusCode == stUndefined, "evaluation left a foreign status");
    FUZZ_REQUIRE(cursor == nullptr || cursor->Kind == tkClose, "evaluation stopped inside the list");
  }
}

}  // namespace

// FreeTokenList writes a line end each time: it goes nowhere.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const int sink = open("/dev/null", O_WRONLY);
  if (sink >= 0) dup2(sink, STDOUT_FILENO);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const TokenNodeTally before = TokenNodes;
  StatusCode = stOk;
  const bool accepted = Tokenize(text);
  if (!accepted) {
    FUZZ_REQUIRE(StatusCode == stSyntax, "a refused text left a status other than stSyntax");
  } else {
    FUZZ_REQUIRE(StatusCode == stOk, "an accepted text changed StatusCode");
    FUZZ_REQUIRE(TokenHead != nullptr, "an accepted text gave an empty list");
    CheckAndWrapList();
    EvaluateEverywhere();
    FreeTokenList();
  }
  FUZZ_REQUIRE(TokenNodes.Allocated - before.Allocated == TokenNodes.Released - before.Released,
               "a node was not given back");
  return 0;
}
