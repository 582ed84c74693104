// A 1920 x 1080 world with the default settings for the game benchmarks.
#pragma once

#include <memory>

#include "game/Game.h"

inline std::unique_ptr<TGame> MakeBenchWorld(int32_t W = 1920, int32_t H = 1080,
                                             uint64_t Seed = 1) {
  auto g = std::make_unique<TGame>();
  g->ScreenW = W;
  g->ScreenH = H;
  g->Background = std::make_unique<TBitmap>(W, H);
  // A desktop that is not all black, so that drawing does real work.
  for (int32_t y = 0; y < H; ++y)
    for (int32_t x = 0; x < W; ++x)
      g->Background->ScanLine(y)[x] = static_cast<uint32_t>(x * 131 + y * 71) & 0xFFFFFF;
  g->BackBuffer = std::make_unique<TBitmap>(W, H);
  g->LoadSheets();
  g->Randomize(Seed);
  return g;
}

// The saver's frame: restore the desktop, then the tick.
inline void BenchFrame(TGame& g) {
  g.BackBuffer->Canvas().CopyMode = SRCCOPY;
  g.BackBuffer->Canvas().Draw(0, 0, *g.Background);
  g.GameTick();
}
