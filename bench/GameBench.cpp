// The saver's frame at 1920 x 1080 in its steady state, dirty and full, its
// restore step alone, the tick without its drawing step, CollideShots
// against the lengths of the two lists it pairs, and the frame at scale 2 on
// a 3840 x 2160 screen beside the same world's at scale 1 on 1920 x 1080.
#include <benchmark/benchmark.h>

#include <chrono>

#include "GameWorld.h"

namespace {

// Warm the world up to its steady state: enemies on the rim, volleys flying.
std::unique_ptr<TBenchWorld> SteadyWorld(int32_t W = 1920, int32_t H = 1080, int32_t Scale = 1) {
  auto w = std::make_unique<TBenchWorld>(W, H, 1, Scale);
  for (int t = 0; t < 3000; ++t) w->Frame();
  return w;
}

// The whole frame as the saver runs it: the desktop copy, then the tick with
// its drawing.
void BM_Frame(benchmark::State& state) {
  auto w = SteadyWorld();
  int64_t records = 0;
  for (auto _ : state) {
    w->Frame();
    const TGame& g = w->Game;
    records += g.Enemies->LastIndex() + g.Shots->LastIndex() + g.Effects->LastIndex();
  }
  state.counters["records"] =
      benchmark::Counter(static_cast<double>(records), benchmark::Counter::kAvgIterations);
  state.counters["frames/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Frame)->Unit(benchmark::kMicrosecond);

// The same frame with the whole desktop restored and the whole screen given
// back, as PELGRIM_FULL_FRAMES=1 runs it; BM_Frame is the dirty one.
void BM_FullFrame(benchmark::State& state) {
  auto w = SteadyWorld();
  w->Game.DirtyFrames = false;
  for (auto _ : state) w->Frame();
  state.counters["frames/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FullFrame)->Unit(benchmark::kMicrosecond);

// A 4K screen at 200 %: the world of 1920 x 1080 at scale 2, the game of
// 1080p frame for frame, each sprite on four times the pixels and the
// desktop copy at the screen's full resolution. Its frames and the 1080p
// world's run in turn, so that a shared machine's drift hits both alike;
// dirty frames (0) or full ones (1).
void BM_FrameAtScale2On4K(benchmark::State& state) {
  auto four = SteadyWorld(3840, 2160, 2), one = SteadyWorld();
  four->Game.DirtyFrames = one->Game.DirtyFrames = state.range(0) == 0;
  using TClock = std::chrono::steady_clock;
  TClock::duration at4k{}, at1080{};
  for (auto _ : state) {
    const auto t0 = TClock::now();
    four->Frame();
    const auto t1 = TClock::now();
    one->Frame();
    at4k += t1 - t0;
    at1080 += TClock::now() - t1;
  }
  const double n = static_cast<double>(state.iterations());
  auto us = [n](TClock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count() / n;
  };
  state.counters["4k_scale2_us"] = us(at4k);
  state.counters["1080p_scale1_us"] = us(at1080);
  state.counters["ratio"] = static_cast<double>(at4k.count()) / static_cast<double>(at1080.count());
}
BENCHMARK(BM_FrameAtScale2On4K)->Arg(0)->Arg(1)->ArgName("full")->Unit(benchmark::kMicrosecond);

// The frame's first step alone, so that the tick's share is the difference.
void BM_RestoreBackBuffer(benchmark::State& state) {
  auto w = SteadyWorld();
  for (auto _ : state) w->Game.RestoreBackBuffer();
}
BENCHMARK(BM_RestoreBackBuffer)->Unit(benchmark::kMicrosecond);

// The tick's steps but the drawing, in the same order, on frames with
// nothing held.
void BM_GameTickWithoutDrawing(benchmark::State& state) {
  auto w = SteadyWorld();
  TGame& g = w->Game;
  for (auto _ : state) {
    g.Keys = {};
    g.UpdatePlayer();
    g.UpdateEnemies();
    g.Shots->Move();
    g.Effects->Move();
    g.CullShots();
    g.CollideShots();
    g.Players->Sweep();
    g.Enemies->Sweep();
    g.Shots->Sweep();
    g.Effects->Sweep();
  }
  state.counters["ticks/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GameTickWithoutDrawing)->Unit(benchmark::kMicrosecond);

// Shots and enemies spread over the screen so that no pair overlaps: the
// pass makes every test and changes nothing, so each run is the same.
void BM_CollideShots(benchmark::State& state) {
  TBenchWorld w;
  TGame* g = &w.Game;
  const int32_t shots = static_cast<int32_t>(state.range(0)),
                enemies = static_cast<int32_t>(state.range(1));
  for (int32_t i = 0; i < enemies; ++i) {
    TShotRec* e = g->Enemies->Add(1, 0, (i % 40) * 48, (i / 40) * 64 % 1024);
    e->Power = 1;
    e->Width = 48;
    e->Height = 64;
  }
  for (int32_t i = 0; i < shots; ++i) {
    TShotRec* s = g->Shots->AddVector(2, 100000 + (i % 100) * 70, (i / 100) * 70, 0, 0);
    s->Kind = 1 + i % 3;
    s->Power = 1;
    s->Width = 64;
    s->Height = 64;
  }
  for (auto _ : state) g->CollideShots();
  state.counters["pairs/s"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * shots * enemies, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CollideShots)
    ->ArgsProduct({{10, 100, 1000}, {10, 100, 166}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
