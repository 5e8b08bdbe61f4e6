// SPDX-License-Identifier: MIT
// What the terminal image encoders cost: the bytes and the encode time of a whole frame
// (the golden sin(x) screen) and of one sweep step (a point and its strip mark, full
// width and as its column only) per protocol at scales 1 to 3, and of a whole frame in
// each kitty pixel format.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "platform/display/kitty.h"
#include "bench/kitty_payloads.h"
#include "platform/display/sixel.h"
#include "tests/display/encoder_frames.h"

namespace {

constexpr int CellHeight = 16;   // a text row in pixels: a sixel image starts on one

const OwnedFrame& SinFrame() {
  static const OwnedFrame frame = [] {
    OwnedFrame loaded;
    std::string error;
    LoadGoldenFrame(GoldenScreens[0], loaded, error);
    return loaded;
  }();
  return frame;
}

// The rows of one sweep step in column `column`: the point's row and the strip mark's
// nine rows, as picture rows at scale.
struct StepRows {
  int PointTop, PointBottom, StripTop, StripBottom;
};

StepRows StepAt(int column, int scale) {
  const int point = 20 + column * 37 % 420;
  return {point * scale, (point + 1) * scale, 455 * scale, 464 * scale};
}

// The frame with the sweep step of `column` drawn: the point yellow, the mark blue.
OwnedFrame StepFrame(int column) {
  return WithSweepStep(SinFrame(), column % 640, 20 + column * 37 % 420, 14, 455, 1);
}

void Count(benchmark::State& state, size_t bytes) {
  state.counters["bytes"] = static_cast<double>(bytes);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

void BM_SixelFrame(benchmark::State& state) {
  const int scale = static_cast<int>(state.range(0));
  const FrameView frame = SinFrame().View();
  std::string out;
  for (auto _ : state) {
    out.clear();
    AppendSixel(out, frame, scale, 0, frame.Height * scale);
    benchmark::DoNotOptimize(out.data());
  }
  Count(state, out.size());
}

// A sixel image starts on a text row: the point's row from its text row's top, the
// strip's rows from theirs.
void BM_SixelStep(benchmark::State& state) {
  const int scale = static_cast<int>(state.range(0));
  const OwnedFrame next = StepFrame(100);
  const StepRows rows = StepAt(100, scale);
  std::string out;
  for (auto _ : state) {
    out.clear();
    AppendSixel(out, next.View(), scale, rows.PointTop / CellHeight * CellHeight, rows.PointBottom);
    AppendSixel(out, next.View(), scale, rows.StripTop / CellHeight * CellHeight, rows.StripBottom);
    benchmark::DoNotOptimize(out.data());
  }
  Count(state, out.size());
}

void BM_KittyFrame(benchmark::State& state) {
  const int scale = static_cast<int>(state.range(0));
  const auto payload = static_cast<KittyPayload>(state.range(1));
  const FrameView frame = SinFrame().View();
  std::string out;
  for (auto _ : state) {
    out.clear();
    AppendKittyFrameAs(out, frame, scale, 1, payload);
    benchmark::DoNotOptimize(out.data());
  }
  Count(state, out.size());
}

void BM_KittyStep(benchmark::State& state) {
  const int scale = static_cast<int>(state.range(0));
  const auto payload = static_cast<KittyPayload>(state.range(1));
  const OwnedFrame next = StepFrame(100);
  const StepRows rows = StepAt(100, scale);
  std::string out;
  for (auto _ : state) {
    out.clear();
    AppendKittyRowsAs(out, next.View(), scale, 1, rows.PointTop, rows.PointBottom, payload);
    AppendKittyRowsAs(out, next.View(), scale, 1, rows.StripTop, rows.StripBottom, payload);
    benchmark::DoNotOptimize(out.data());
  }
  Count(state, out.size());
}

// The same steps as the terminal presenter sends them: the changed column only, for
// sixel from the left edge of the text column that holds it (cells CellWidth wide).
constexpr int CellWidth = 10;

void BM_SixelStepColumn(benchmark::State& state) {
  const int scale = static_cast<int>(state.range(0));
  const OwnedFrame next = StepFrame(100);
  const StepRows rows = StepAt(100, scale);
  const int left = 100 * scale / CellWidth * CellWidth;
  const int right = 101 * scale;
  std::string out;
  for (auto _ : state) {
    out.clear();
    AppendSixelPart(out, next.View(), scale, rows.PointTop / CellHeight * CellHeight,
                    rows.PointBottom, left, right);
    AppendSixelPart(out, next.View(), scale, rows.StripTop / CellHeight * CellHeight,
                    rows.StripBottom, left, right);
    benchmark::DoNotOptimize(out.data());
  }
  Count(state, out.size());
}

void BM_KittyStepColumn(benchmark::State& state) {
  const int scale = static_cast<int>(state.range(0));
  const auto payload = static_cast<KittyPayload>(state.range(1));
  const OwnedFrame next = StepFrame(100);
  const StepRows rows = StepAt(100, scale);
  std::string out;
  for (auto _ : state) {
    out.clear();
    AppendKittyPartAs(out, next.View(), scale, 1, rows.PointTop, rows.PointBottom, 100 * scale,
                      101 * scale, payload);
    AppendKittyPartAs(out, next.View(), scale, 1, rows.StripTop, rows.StripBottom, 100 * scale,
                      101 * scale, payload);
    benchmark::DoNotOptimize(out.data());
  }
  Count(state, out.size());
}

// The payload argument: 0 raw f=24, 1 f=24 by zlib, 2 f=24 from the runs, 3 f=32 from the runs.
void KittyArgs(benchmark::internal::Benchmark* bench) {
  bench->ArgNames({"scale", "payload"});
  for (int scale = 1; scale <= 3; ++scale)
    for (int payload : {kpRgb, kpRgbZlib, kpRgbRuns, kpRgbaRuns}) bench->Args({scale, payload});
}

BENCHMARK(BM_SixelFrame)->ArgName("scale")->DenseRange(1, 3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SixelStep)->ArgName("scale")->DenseRange(1, 3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KittyFrame)->Apply(KittyArgs)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KittyStep)->Apply(KittyArgs)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SixelStepColumn)->ArgName("scale")->DenseRange(1, 3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KittyStepColumn)->Apply(KittyArgs)->Unit(benchmark::kMicrosecond);

}  // namespace
