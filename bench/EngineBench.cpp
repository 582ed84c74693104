// Speed of the per-frame pixel work: restoring the frame from the desktop copy, and drawing
// 200 sprites, each beside the bare memory traffic it cannot beat. Prints the ratios last.
// Composing whole frames, dirty and full, is set beside a memcpy of the frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "graphics/DirtyRects.h"
#include "graphics/FrameCompose.h"
#include "graphics/Graphics.h"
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

// Runs Ours and Baseline alternately, so that a shared machine's drift hits both alike, and
// reports each one's mean time and their ratio.
template <typename TOurs, typename TBaseline>
void Alternate(benchmark::State& state, TOurs Ours, TBaseline Baseline) {
  using TClock = std::chrono::steady_clock;
  TClock::duration ours{}, base{};
  for (auto _ : state) {
    auto t0 = TClock::now();
    Ours();
    benchmark::ClobberMemory();
    auto t1 = TClock::now();
    Baseline();
    benchmark::ClobberMemory();
    ours += t1 - t0;
    base += TClock::now() - t1;
  }
  const double n = double(state.iterations());
  const double us = 1e-3;
  state.counters["ours_us"] = std::chrono::duration<double, std::nano>(ours).count() * us / n;
  state.counters["baseline_us"] = std::chrono::duration<double, std::nano>(base).count() * us / n;
  state.counters["ratio"] = double(ours.count()) / double(base.count());
}

// The frame restore: Background drawn into BackBuffer, beside memcpy of the same bytes.
void BM_FrameCopy(benchmark::State& state) {
  const TSize s = Sizes[state.range(0)];
  auto background = Desktop(s);
  TBitmap back(s.W, s.H);
  Alternate(
      state, [&] { back.Canvas().Draw(0, 0, *background); },
      [&] { std::memcpy(back.ScanLine(0), background->ScanLine(0), size_t(s.W) * s.H * 4); });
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

// 200 untinted sprites drawn by the list, beside one read and one write of each pixel they
// cover.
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
  const auto pos = Positions(s);
  for (auto [x, y] : pos) list.AddVector(1, x, y, 0, 0);
  Alternate(
      state, [&] { list.Draw(0, 0); },
      [&] {
        for (auto [x, y] : pos) {
          for (int32_t row = 0; row < SpriteSize; ++row) {
            uint32_t* __restrict d = back->ScanLine(y + row) + x;
#pragma omp simd
            for (int32_t i = 0; i < SpriteSize; ++i) d[i] ^= 0x00010101;
          }
        }
      });
}

// A back buffer with Count disc sprites on it and the frame's bookkeeping of where they were
// drawn, composed both ways as TGame::RunFrame composes the saver's frame, without the game.
struct TComposer {
  TComposer(TSize s, const TBitmap& Background, int32_t Count)
      : Back(s.W, s.H), List(&Back.Canvas()), Bg(Background) {
    Back.Canvas().Draw(0, 0, Bg);
    TBitmap cell(SpriteSize, SpriteSize);
    for (int32_t y = 0; y < SpriteSize; ++y)
      for (int32_t x = 0; x < SpriteSize; ++x) {
        const int32_t dx = x - 32, dy = y - 32;
        cell.Canvas().SetPixels(x, y, dx * dx + dy * dy < 30 * 30 ? 0x00204080 + x : 0x00FF00FF);
      }
    List.Images->Add(cell);
    List.Anims[1]->Add(1, 10);
    List.Anims[1]->Add(1, 10);
    std::mt19937 rng(3);
    for (int32_t i = 0; i < Count; ++i) {
      Home.emplace_back(int32_t(rng() % uint32_t(s.W - SpriteSize - Travel)),
                        int32_t(rng() % uint32_t(s.H - SpriteSize - Travel)));
      List.AddVector(1, Home.back().first, Home.back().second, 0, 0);
    }
    for (TDirtyRects* d : {&Drawn, &LastDrawn, &Changed}) d->SetBounds(s.W, s.H);
    List.Drawn = &Drawn;
    List.Compose = &Compose;
  }

  // Every sprite a few pixels on from the last frame, as shots and enemies move, back home
  // every eighth frame.
  void Step() {
    const int32_t d = int32_t(Frame++ % 8) * (Travel / 7);
    for (int32_t i = 0; i < int32_t(Home.size()); ++i) {
      TShotRec* r = List.Get(i + 1);
      r->X = Home[size_t(i)].first + d;
      r->Y = Home[size_t(i)].second + d;
    }
  }

  // Restore where the last frame drew, draw, and the rectangles that changed: last frame's
  // boxes and this one's. The restore and the drawing are queued and done band by band.
  void Dirty() {
    LastDrawn.Add(Drawn);
    Drawn.Clear();
    Compose.Begin(Back, Bg, LastDrawn.Rects());
    List.Draw(0, 0);
    Compose.Finish();
    Changed.Clear();
    Changed.Add(LastDrawn);
    Changed.Add(Drawn);
    std::swap(Drawn, LastDrawn);
    Drawn.Clear();
  }

  // The whole desktop restored, then the sprites drawn; the whole frame changed.
  void Full() {
    Drawn.Clear();
    Back.Canvas().Draw(0, 0, Bg);
    List.Draw(0, 0);
    Changed.Clear();
    Changed.AddAll();
  }

  static constexpr int32_t Travel = 21;
  TBitmap Back;
  TShotList List;
  const TBitmap& Bg;
  std::vector<std::pair<int32_t, int32_t>> Home;
  TDirtyRects Drawn, LastDrawn, Changed;
  TFrameCompose Compose;
  int64_t Frame = 0;
};

// The frame's compose, restore and draw of moving sprites (200, and at 1080p also 50, about
// as many records as the game keeps on such a screen), done the dirty way (ours) and the full
// way, each beside a memcpy of the frame (baseline); all three alternately.
void BM_ComposeFrame(benchmark::State& state) {
  using TClock = std::chrono::steady_clock;
  const TSize s = Sizes[state.range(0)];
  const auto count = int32_t(state.range(1));
  auto background = Desktop(s);
  TComposer dirty(s, *background, count), full(s, *background, count);
  TClock::duration tDirty{}, tFull{}, tCopy{};
  int64_t rects = 0, area = 0;
  for (auto _ : state) {
    dirty.Step();
    full.Step();
    auto t0 = TClock::now();
    dirty.Dirty();
    benchmark::ClobberMemory();
    auto t1 = TClock::now();
    full.Full();
    benchmark::ClobberMemory();
    auto t2 = TClock::now();
    // Into the full way's frame, which its next restore overwrites anyway: one frame less
    // for the cache to hold.
    std::memcpy(full.Back.ScanLine(0), background->ScanLine(0), size_t(s.W) * s.H * 4);
    benchmark::ClobberMemory();
    tDirty += t1 - t0;
    tFull += t2 - t1;
    tCopy += TClock::now() - t2;
    rects += int64_t(dirty.Changed.Rects().size());
    area += dirty.Changed.Area();
  }
  const double n = double(state.iterations());
  auto us = [n](TClock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count() / n;
  };
  state.counters["ours_us"] = us(tDirty);
  state.counters["baseline_us"] = us(tCopy);
  state.counters["ratio"] = double(tDirty.count()) / double(tCopy.count());
  state.counters["full_us"] = us(tFull);
  state.counters["full_ratio"] = double(tFull.count()) / double(tCopy.count());
  state.counters["rects"] = double(rects) / n;
  state.counters["changed"] = double(area) / n / (double(s.W) * s.H);
}

BENCHMARK(BM_FrameCopy)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawSprites)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ComposeFrame)
    ->ArgsProduct({{0, 1}, {SpriteCount}})
    ->Args({0, 50})
    ->Unit(benchmark::kMicrosecond);

// Passes every run to the console and keeps its times, for the ratios at the end. With
// repetitions the library adds aggregate rows; the median of the repetitions is kept then, as
// one disturbed repetition on a shared machine moves it least.
class TRatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.error_occurred) continue;
      const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
      if (r.run_type == Run::RT_Iteration ? r.repetitions > 1 : !median) continue;
      // Named without the repetition suffix, as the summary asks for them.
      Results[r.run_name.function_name + "/" + r.run_name.args] = {
          r.counters.at("ours_us"), r.counters.at("baseline_us"), r.counters.at("ratio")};
    }
  }
  struct TResult {
    double Ours, Baseline, Ratio;
  };
  std::map<std::string, TResult> Results;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  TRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  std::printf(
      "\nsummary (mean microseconds, run alternately; with repetitions their median; goals: "
      "frame copy within 1.2x of memcpy, sprites within 2x of one read+write, a dirty frame of "
      "200 sprites within 1.2x of memcpy)\n");
  struct TLine {
    const char *Name, *After;  // the benchmark, and its arguments after the size's
    const char *Ours, *Baseline;
  };
  static constexpr TLine kLines[] = {{"BM_FrameCopy", "", "frame copy", "memcpy"},
                                     {"BM_DrawSprites", "", "200 sprites", "read+write"},
                                     {"BM_ComposeFrame", "/200", "dirty frame", "memcpy"}};
  for (int64_t i = 0; i < 2; ++i) {
    for (const TLine& l : kLines) {
      auto it = reporter.Results.find(std::string(l.Name) + "/" + std::to_string(i) + l.After);
      if (it == reporter.Results.end()) continue;
      std::printf("  %dx%d  %-20s %8.1f  %-12s %8.1f  ratio %.2f\n", Sizes[i].W, Sizes[i].H, l.Ours,
                  it->second.Ours, l.Baseline, it->second.Baseline, it->second.Ratio);
    }
  }
  return 0;
}
