// A 1920 x 1080 world with the default settings on the headless backend, for
// the game benchmarks and the soak run (or a screen of another size, its
// world that size over Scale). Its frames are the saver's own
// (TGame::RunFrame) with nothing held, as on a screen nobody touches.
#pragma once

#include <memory>

#include "backends/headless/Headless.h"
#include "game/Game.h"

class TBenchWorld {
 public:
  explicit TBenchWorld(int32_t W = 1920, int32_t H = 1080, uint64_t Seed = 1, int32_t Scale = 1) {
    // A desktop that is not all black, so that drawing does real work.
    auto desktop = std::make_unique<TBitmap>(W, H);
    for (int32_t y = 0; y < H; ++y)
      for (int32_t x = 0; x < W; ++x)
        desktop->ScanLine(y)[x] = static_cast<uint32_t>(x * 131 + y * 71) & 0xFFFFFF;
    OpenWorld(Game, std::move(desktop), Seed, Scale);
  }
  void Frame() { Game.RunFrame({}); }

  THeadlessServices Env;  // the sheets come through its resource service
  TGame Game;
};
