// The saver's frame at 1920 x 1080 in its steady state, dirty and full, its
// restore step alone, the tick without its drawing step, and CollideShots
// against the lengths of the two lists it pairs.
#include <benchmark/benchmark.h>

#include "GameWorld.h"

namespace {

// Warm the world up to its steady state: enemies on the rim, volleys flying.
std::unique_ptr<TBenchWorld> SteadyWorld() {
  auto w = std::make_unique<TBenchWorld>();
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
