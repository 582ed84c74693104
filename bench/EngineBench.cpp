// Speed of the per-frame pixel work: restoring the frame from the desktop copy, and drawing
// 200 sprites, each beside the bare memory traffic it cannot beat. Prints the ratios last.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/graphics/Graphics.h"
#include "shotlist/ShotList.h"

namespace {

constexpr int32_t SpriteCount = 200;
constexpr int32_t SpriteSize = 64;

struct TSize {
  int32_t W, H;
};
constexpr TSize Sizes[] = {{1920, 1080}, {3840, 2160}};

std::unique_ptr<TBitmap> Desktop(TSize s) {
  auto b = std::make_unique<TBitmap>(s.W, s.H);
  std::mt19937 rng(1);
  for (int32_t y = 0; y < s.H; ++y)
    for (int32_t x = 0; x < s.W; ++x) b->ScanLine(y)[x] = rng() & 0xFFFFFF;
  return b;
}

void BM_FrameCopy(benchmark::State& state) {
  const TSize s = Sizes[state.range(0)];
  auto background = Desktop(s);
  TBitmap back(s.W, s.H);
  for (auto _ : state) {
    back.Canvas().Draw(0, 0, *background);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * int64_t(s.W) * s.H * 4);
}

void BM_FrameMemcpy(benchmark::State& state) {
  const TSize s = Sizes[state.range(0)];
  auto background = Desktop(s);
  TBitmap back(s.W, s.H);
  for (auto _ : state) {
    std::memcpy(back.ScanLine(0), background->ScanLine(0), size_t(s.W) * s.H * 4);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * int64_t(s.W) * s.H * 4);
}

// Sprite positions, wholly on the canvas so that every sprite costs its full 64 x 64.
std::vector<std::pair<int32_t, int32_t>> Positions(TSize s) {
  std::mt19937 rng(2);
  std::vector<std::pair<int32_t, int32_t>> p;
  for (int i = 0; i < SpriteCount; ++i)
    p.emplace_back(int32_t(rng() % uint32_t(s.W - SpriteSize)),
                   int32_t(rng() % uint32_t(s.H - SpriteSize)));
  return p;
}

void BM_DrawSprites(benchmark::State& state) {
  const TSize s = Sizes[state.range(0)];
  auto back = Desktop(s);
  TShotList list(&back->Canvas());
  // A disc on a key-coloured square, as the sheets' sprites are.
  TBitmap cell(SpriteSize, SpriteSize);
  for (int32_t y = 0; y < SpriteSize; ++y)
    for (int32_t x = 0; x < SpriteSize; ++x) {
      const int32_t dx = x - 32, dy = y - 32;
      cell.Canvas().SetPixels(x, y, dx * dx + dy * dy < 30 * 30 ? 0x00204080 + x : 0x00FF00FF);
    }
  list.Images->Add(cell);
  list.Anims[1]->Add(1, 10);
  list.Anims[1]->Add(1, 10);
  for (auto [x, y] : Positions(s)) list.AddVector(1, x, y, 0, 0);
  for (auto _ : state) {
    list.Draw(0, 0);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * SpriteCount);
}

// One read and one write of each pixel the sprites cover.
void BM_SpritePixelsReadWrite(benchmark::State& state) {
  const TSize s = Sizes[state.range(0)];
  auto back = Desktop(s);
  const auto pos = Positions(s);
  for (auto _ : state) {
    for (auto [x, y] : pos) {
      for (int32_t row = 0; row < SpriteSize; ++row) {
        uint32_t* __restrict d = back->ScanLine(y + row) + x;
#pragma omp simd
        for (int32_t i = 0; i < SpriteSize; ++i) d[i] ^= 0x00010101;
      }
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * SpriteCount);
}


BENCHMARK(BM_FrameCopy)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameMemcpy)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawSprites)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SpritePixelsReadWrite)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);

// Passes every run to the console and keeps its time, for the ratios at the end.
class TRatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Iteration && !r.error_occurred)
        Times[r.benchmark_name()] = r.GetAdjustedRealTime();
  }
  std::map<std::string, double> Times;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  TRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  std::printf("\nsummary (times in microseconds; goals: copy <= 1.2x memcpy, sprites <= 2x "
              "one read+write)\n");
  for (int64_t i = 0; i < 2; ++i) {
    auto get = [&](const char* b) {
      char key[64];
      std::snprintf(key, sizeof key, "%s/%lld", b, static_cast<long long>(i));
      auto it = reporter.Times.find(key);
      return it == reporter.Times.end() ? 0.0 : it->second;
    };
    const double copy = get("BM_FrameCopy"), mem = get("BM_FrameMemcpy");
    const double draw = get("BM_DrawSprites"), rw = get("BM_SpritePixelsReadWrite");
    if (copy > 0 && mem > 0)
      std::printf("  %dx%d frame copy %8.1f  memcpy %8.1f  ratio %.2f\n", Sizes[i].W, Sizes[i].H,
                  copy, mem, copy / mem);
    if (draw > 0 && rw > 0)
      std::printf("  %dx%d 200 sprites %7.1f  read+write %6.1f  ratio %.2f\n", Sizes[i].W,
                  Sizes[i].H, draw, rw, draw / rw);
  }
  return 0;
}
