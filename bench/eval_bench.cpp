// The evaluator against a peer: the values of one whole sweep (639 columns at zoom 50)
// of the same functions, by TALVIR's token list walk with 40-bit reals and by muparser
// with doubles. The functions are written so that both read them alike (no step where
// precedence and left-to-right order differ).
#include <benchmark/benchmark.h>
#include <muParser.h>

#include <array>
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

BENCHMARK(BM_TalvirSweep)->DenseRange(0, Functions.size() - 1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MuparserSweep)->DenseRange(0, Functions.size() - 1)->Unit(benchmark::kMicrosecond);

}  // namespace
