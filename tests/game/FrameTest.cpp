// The frame's bookkeeping: a world whose frames restore only where sprites were and give
// back only what changed shows, frame by frame, the same pixels as a twin that restores and
// shows the whole screen every frame.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "backends/headless/Headless.h"
#include "game/Game.h"

namespace {

using TSetup = std::function<void(TGame&, int32_t Frame)>;

class TTwin {
 public:
  TTwin(int32_t W, int32_t H, uint64_t Seed) {
    auto pattern = [&] {
      auto b = std::make_unique<TBitmap>(W, H);
      for (int32_t y = 0; y < H; ++y)
        for (int32_t x = 0; x < W; ++x)
          b->ScanLine(y)[x] = static_cast<uint32_t>(x * 2654435761u ^ y * 40503u) & 0xFFFFFF;
      return b;
    };
    OpenWorld(Dirty, pattern(), Seed);
    OpenWorld(Full, pattern(), Seed);
    Full.DirtyFrames = false;
    Screen.SetSize(W, H);
  }

  // One frame of both, after Setup has done the same to each; false at the first frame
  // whose pixels differ, with What saying where.
  bool Frame(const TSetup& Setup, int32_t F, std::string& What) {
    if (Setup) {
      Setup(Dirty, F);
      Setup(Full, F);
    }
    const TDirtyRects& changed = Dirty.RunFrame({});
    Full.RunFrame({});
    for (const TRect& r : changed.Rects())
      Screen.Canvas().CopyRect(r, Dirty.BackBuffer->Canvas(), r);
    if (const std::string at = FirstDifference(*Dirty.BackBuffer); !at.empty()) {
      What = "back buffer " + at;
      return false;
    }
    if (const std::string at = FirstDifference(Screen); !at.empty()) {
      What = "screen " + at;
      return false;
    }
    Presented += changed.Area();
    return true;
  }

  std::string FirstDifference(const TBitmap& B) const {
    const TBitmap& f = *Full.BackBuffer;
    for (int32_t y = 0; y < f.Height(); ++y) {
      if (std::memcmp(B.ScanLine(y), f.ScanLine(y), size_t(f.Width()) * 4) == 0) continue;
      for (int32_t x = 0; x < f.Width(); ++x)
        if (B.ScanLine(y)[x] != f.ScanLine(y)[x])
          return "differs at " + std::to_string(x) + "," + std::to_string(y);
    }
    return {};
  }

  THeadlessServices Env;
  TGame Dirty, Full;
  TBitmap Screen;  // what a window shown only the changed rectangles shows
  int64_t Presented = 0;
};

TShotRec* Enemy(TGame& G, int32_t X, int32_t Y, int32_t Power = 1) {
  TShotRec* e = G.Enemies->Add(1, 0, X, Y);
  e->Power = Power;
  e->Timer = 1000;
  e->Action = 1;
  e->State = 3;
  return e;
}

TEST(FrameTest, DirtyFramesShowWhatFullFramesShow) {
  constexpr int32_t W = 400, H = 300;
  struct TCase {
    const char* What;
    TSetup Setup;
  } cases[] = {
      {"the game alone", nullptr},
      {"records over every edge and corner",
       [](TGame& g, int32_t f) {
         if (f != 1) return;
         for (auto [x, y] : {std::pair{-30, 10},
                             {W - 10, 100},
                             {150, -40},
                             {200, H - 8},
                             {-20, -20},
                             {W - 5, H - 5}})
           Enemy(g, x, y);
       }},
      {"records wholly off the screen",
       [](TGame& g, int32_t f) {
         if (f == 1) g.Effects->AddVector(2, W + 500, 20, 0, 0);
         if (f == 1) g.Effects->AddVector(2, -900, -900, 0, 0);
       }},
      {"a shot culled in this tick, drawn in the last",
       [](TGame& g, int32_t f) {
         if (f == 1) g.Shots->AddVector(2, W - 40, 50, 0, 0)->Kind = 1;
         if (f == 3) g.Shots->Get(g.Shots->LastIndex())->VX = 300;  // past the cull bound
       }},
      {"a dying enemy spinning out",
       [](TGame& g, int32_t f) {
         if (f == 1) Enemy(g, 120, 120, 0)->Timer = 6;
       }},
      {"records swept between two frames",
       [](TGame& g, int32_t f) {
         if (f == 1) Enemy(g, 60, 200);
         if (f == 3)
           for (int32_t i = 1; i <= g.Enemies->LastIndex(); ++i) g.Enemies->Get(i)->Alive = false;
       }},
      {"records spawned just before the tick",
       [](TGame& g, int32_t f) {
         if (f % 2 == 0) g.Effects->AddAngle(1, 30 * f % W, 40, 3, 45);
       }},
      {"two lists over each other",
       [](TGame& g, int32_t f) {
         if (f == 1) {
           Enemy(g, 250, 150);
           g.Shots->AddVector(5, 260, 160, 0, 0)->Kind = 2;
           g.Effects->AddVector(2, 255, 155, 1, 1);
         }
       }},
      {"images larger than their records",
       [](TGame& g, int32_t f) {
         // A bomb's frames last two ticks, so on every other tick the size set here is
         // still the record's when it is drawn.
         if (f == 1) g.Shots->AddVector(6, 80, 80, 2, 1)->Kind = 3;
         for (int32_t i = 1; i <= g.Shots->LastIndex(); ++i) {
           g.Shots->Get(i)->Width = 1;
           g.Shots->Get(i)->Height = 1;
         }
       }},
  };
  for (const TCase& c : cases) {
    for (uint64_t seed : {1u, 2u, 3u}) {
      TTwin t(W, H, seed);
      std::string what;
      for (int32_t f = 0; f < 300; ++f)
        ASSERT_TRUE(t.Frame(c.Setup, f, what))
            << c.What << ", seed " << seed << ", frame " << f << ": " << what;
      // The point of it all: far less than the whole screen each frame.
      EXPECT_LT(t.Presented, int64_t{W} * H * 300 / 2) << c.What;
    }
  }
}

// After a frame that restores and gives back everything (a new screen, an activation, an
// expose), the next frames are dirty again; a tick outside a frame is restored as well.
TEST(FrameTest, AFullFrameOnRequestAndATickOfItsOwnAreKeptTrackOf) {
  TTwin t(320, 240, 5);
  std::string what;
  ASSERT_TRUE(t.Frame(nullptr, 0, what)) << what;
  EXPECT_EQ(t.Dirty.Changed.Rects(), std::vector<TRect>{Rect(0, 0, 320, 240)}) << "first frame";
  for (int32_t f = 1; f < 40; ++f) ASSERT_TRUE(t.Frame(nullptr, f, what)) << what;
  EXPECT_LT(t.Dirty.Changed.Area(), 320 * 240 / 2);
  t.Dirty.FullFrame = true;
  ASSERT_TRUE(t.Frame(nullptr, 40, what)) << what;
  EXPECT_EQ(t.Dirty.Changed.Rects(), std::vector<TRect>{Rect(0, 0, 320, 240)});
  ASSERT_TRUE(t.Frame(nullptr, 41, what)) << what;
  EXPECT_LT(t.Dirty.Changed.Area(), 320 * 240 / 2);
  // A bare tick draws on top of the last frame; the next frame cleans up after both.
  t.Dirty.GameTick();
  t.Full.GameTick();
  for (int32_t f = 42; f < 60; ++f) ASSERT_TRUE(t.Frame(nullptr, f, what)) << what;
}

}  // namespace
