// SPDX-License-Identifier: MIT
// The evaluator against a peer: the values of one whole sweep (639 columns at zoom 50)
// of the same functions, by TALVIR's token list walk with 40-bit reals and by muparser
// with doubles. The functions are written so that both read them alike (no step where
// precedence and left-to-right order differ). Then the elementary functions of Real
// alone on the arguments of such a sweep, next to the routine they replaced (the C
// library's double result rounded to a Real) as a reference.
#include <benchmark/benchmark.h>
#include <muParser.h>

#include <array>
#include <cmath>
#include <string_view>

#include "common/globals.h"
#include "expr/tokens.h"

namespace {

struct Function {
  std::string_view Talvir;
  std::string_view Muparser;
};

constexpr std::array<Function, 3> Functions = {{
    {"sin(x)", "sin(x)"},
    {"sqrt(x*x+1)/(x+2)", "sqrt(x*x+1)/(x+2)"},
    {"ln(x*x+1)*cos(x)-e(x/4)", "ln(x*x+1)*cos(x)-exp(x/4)"},
}};

constexpr int HalfWidth = 319;
constexpr int Zoom = 50;

void BM_TalvirSweep(benchmark::State& state) {
  const Function& function = Functions[static_cast<size_t>(state.range(0))];
  if (!Tokenize(function.Talvir)) {
    state.SkipWithError("refused");
    return;
  }
  const Real zoom = RealFromInt(Zoom);
  for (auto _ : state) {
    for (int column = -HalfWidth; column <= HalfWidth; ++column) {
      TokenNode* cursor = TokenHead;
      benchmark::DoNotOptimize(EvalExpression(RealFromInt(column) / zoom, cursor));
      StatusCode = stOk;
    }
  }
  state.SetLabel(std::string(function.Talvir));
  state.SetItemsProcessed(state.iterations() * (2 * HalfWidth + 1));
}

void BM_MuparserSweep(benchmark::State& state) {
  const Function& function = Functions[static_cast<size_t>(state.range(0))];
  mu::Parser parser;
  double x = 0;
  parser.DefineVar("x", &x);
  parser.SetExpr(std::string(function.Muparser));
  for (auto _ : state) {
    for (int column = -HalfWidth; column <= HalfWidth; ++column) {
      x = static_cast<double>(column) / Zoom;
      benchmark::DoNotOptimize(parser.Eval());
    }
  }
  state.SetLabel(std::string(function.Muparser));
  state.SetItemsProcessed(state.iterations() * (2 * HalfWidth + 1));
}

struct Elementary {
  const char* Name;
  Real (*Correct)(Real);
  double (*Library)(double);
  double (*Argument)(double x);   // of the column's x
};

double Same(double x) { return x; }
double SquarePlusOne(double x) { return x * x + 1; }
double Quarter(double x) { return x / 4; }

double LibrarySin(double x) { return std::sin(x); }
double LibraryCos(double x) { return std::cos(x); }
double LibraryAtan(double x) { return std::atan(x); }
double LibraryLog(double x) { return std::log(x); }
double LibraryExp(double x) { return std::exp(x); }

// The arguments the three sweeps above pass: sin(x), cos(x), ln(x*x+1), e(x/4).
const std::array<Elementary, 5> ElementaryFunctions = {{
    {"Sin", Sin, LibrarySin, Same},
    {"Cos", Cos, LibraryCos, Same},
    {"ArcTan", ArcTan, LibraryAtan, Same},
    {"Ln", Ln, LibraryLog, SquarePlusOne},
    {"Exp", Exp, LibraryExp, Quarter},
}};

std::array<Real, 2 * HalfWidth + 1> Arguments(const Elementary& f) {
  std::array<Real, 2 * HalfWidth + 1> a{};
  for (int column = -HalfWidth; column <= HalfWidth; ++column) {
    a[static_cast<size_t>(column + HalfWidth)] = RoundToReal(f.Argument(column / static_cast<double>(Zoom)));
  }
  return a;
}

void BM_ElementaryCorrect(benchmark::State& state) {
  const Elementary& f = ElementaryFunctions[static_cast<size_t>(state.range(0))];
  const auto arguments = Arguments(f);
  for (auto _ : state) {
    for (Real a : arguments) benchmark::DoNotOptimize(f.Correct(a));
  }
  state.SetLabel(f.Name);
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(arguments.size()));
}

void BM_ElementaryLibrary(benchmark::State& state) {
  const Elementary& f = ElementaryFunctions[static_cast<size_t>(state.range(0))];
  const auto arguments = Arguments(f);
  for (auto _ : state) {
    for (Real a : arguments) benchmark::DoNotOptimize(RoundToReal(f.Library(a.Value)));
  }
  state.SetLabel(f.Name);
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(arguments.size()));
}

BENCHMARK(BM_TalvirSweep)->DenseRange(0, Functions.size() - 1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MuparserSweep)->DenseRange(0, Functions.size() - 1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ElementaryCorrect)->DenseRange(0, ElementaryFunctions.size() - 1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ElementaryLibrary)->DenseRange(0, ElementaryFunctions.size() - 1)->Unit(benchmark::kMicrosecond);

}  // namespace
