// The changed rectangles of a frame: clipped to the screen, and merged only where one box
// costs no more than two.
#include "graphics/DirtyRects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

std::vector<TRect> Sorted(const TDirtyRects& d) {
  std::vector<TRect> v = d.Rects();
  std::sort(v.begin(), v.end(), [](const TRect& a, const TRect& b) {
    return std::tie(a.Top, a.Left, a.Bottom, a.Right) < std::tie(b.Top, b.Left, b.Bottom, b.Right);
  });
  return v;
}

TEST(DirtyRectsTest, RectanglesAreClippedToTheScreenAndEmptyOnesDropped) {
  TDirtyRects d;
  d.SetBounds(100, 80);
  d.Add(-30, -20, 10, 10);    // over the top-left corner
  d.Add(500, 10, 560, 40);    // wholly off screen
  d.Add(60, 60, 60, 70);      // empty
  d.Add(90, 70, 4000, 4000);  // over the bottom-right corner
  EXPECT_EQ(Sorted(d), (std::vector<TRect>{Rect(0, 0, 10, 10), Rect(90, 70, 100, 80)}));
  d.AddAll();
  EXPECT_EQ(Sorted(d), (std::vector<TRect>{Rect(0, 0, 100, 80)})) << "all of it swallows the rest";
  d.Clear();
  EXPECT_TRUE(d.Empty());
}

TEST(DirtyRectsTest, MergesWhereOneBoxIsCheaperThanTwo) {
  struct TCase {
    const char* What;
    TRect A, B;
    bool Merged;
  } cases[] = {
      {"overlapping sprites", Rect(100, 100, 164, 164), Rect(130, 120, 194, 184), true},
      {"side by side, touching", Rect(100, 100, 164, 164), Rect(164, 100, 228, 164), true},
      {"a small gap", Rect(100, 100, 164, 164), Rect(170, 100, 234, 164), true},
      {"far apart", Rect(0, 0, 64, 64), Rect(300, 300, 364, 364), false},
      {"diagonal neighbours", Rect(0, 0, 64, 64), Rect(64, 64, 128, 128), false},
      {"one inside the other", Rect(0, 0, 64, 64), Rect(10, 10, 20, 20), true},
  };
  for (const TCase& c : cases) {
    TDirtyRects d;
    d.SetBounds(1000, 1000);
    d.Add(c.A);
    d.Add(c.B);
    const TRect u = Rect(std::min(c.A.Left, c.B.Left), std::min(c.A.Top, c.B.Top),
                         std::max(c.A.Right, c.B.Right), std::max(c.A.Bottom, c.B.Bottom));
    if (c.Merged)
      EXPECT_EQ(d.Rects(), std::vector<TRect>{u}) << c.What;
    else
      EXPECT_EQ(d.Rects().size(), 2u) << c.What;
  }
}

// A box grown by a merge may reach boxes it missed before: they merge too, whatever the order.
TEST(DirtyRectsTest, AGrownBoxMergesWithWhatItNowReaches) {
  TDirtyRects d;
  d.SetBounds(1000, 1000);
  d.Add(Rect(0, 0, 64, 64));
  d.Add(Rect(140, 0, 204, 64));  // too far from the first alone
  ASSERT_EQ(d.Rects().size(), 2u);
  d.Add(Rect(70, 0, 134, 64));  // between the two: one row of boxes
  EXPECT_EQ(d.Rects(), std::vector<TRect>{Rect(0, 0, 204, 64)});
}

// However they come, the rectangles cover every pixel added, lie on the screen, and never
// cost more than the boxes given.
TEST(DirtyRectsTest, RandomSpritesAreCoveredAndNeverCostMore) {
  std::mt19937 rng(11);
  for (int round = 0; round < 200; ++round) {
    TDirtyRects d;
    d.SetBounds(640, 480);
    std::vector<TRect> boxes;
    const int n = 1 + static_cast<int>(rng() % 60);
    for (int i = 0; i < n; ++i) {
      const int32_t x = static_cast<int32_t>(rng() % 760) - 60;
      const int32_t y = static_cast<int32_t>(rng() % 600) - 60;
      const int32_t s = rng() % 2 ? 64 : 16;
      boxes.push_back(ClipToBitmap(x, y, x + s, y + s, 640, 480));
      d.Add(x, y, x + s, y + s);
    }
    int64_t given = 0;
    for (const TRect& b : boxes)
      if (!b.IsEmpty()) given += int64_t{b.Width()} * b.Height() + TDirtyRects::RectCost;
    int64_t kept = 0;
    for (const TRect& r : d.Rects()) {
      ASSERT_EQ(ClipToBitmap(r.Left, r.Top, r.Right, r.Bottom, 640, 480), r);
      kept += int64_t{r.Width()} * r.Height() + TDirtyRects::RectCost;
    }
    EXPECT_LE(kept, given) << "round " << round;
    for (const TRect& b : boxes)
      for (int32_t y = b.Top; y < b.Bottom; y += 7)
        for (int32_t x = b.Left; x < b.Right; x += 7)
          ASSERT_TRUE(std::any_of(d.Rects().begin(), d.Rects().end(),
                                  [&](const TRect& r) {
                                    return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom;
                                  }))
              << "round " << round << ": " << x << "," << y << " not covered";
  }
}

// Screens of at most MaxBitmapSide a side are merged in 32-bit arithmetic, larger ones in
// 64-bit: the same rectangles come out, in the same order, up to the largest boxes.
TEST(DirtyRectsTest, SmallAndLargeScreensMergeAlike) {
  std::mt19937 rng(5);
  constexpr int32_t side = int32_t{MaxBitmapSide};
  for (int round = 0; round < 100; ++round) {
    TDirtyRects small, large;
    small.SetBounds(side, side);
    large.SetBounds(side + 1, side + 1);
    // Two boxes whose box costs exactly as much as they do, which merge.
    for (TDirtyRects* d : {&small, &large}) {
      d->Add(Rect(0, 3000 + round, 64, 3064 + round));
      d->Add(Rect(80, 3000 + round, 144, 3064 + round));
    }
    // Sprite boxes in one corner, and boxes of any size up to the whole screen.
    const int32_t reach = round % 2 ? 2000 : side;
    for (int i = 1 + int(rng() % 80); i > 0; --i) {
      const int32_t x = int32_t(rng() % uint32_t(reach)), y = int32_t(rng() % uint32_t(reach));
      const int32_t w = 1 + int32_t(rng() % uint32_t(rng() % 8 ? 64 : side - x));
      const int32_t h = 1 + int32_t(rng() % uint32_t(rng() % 8 ? 64 : side - y));
      const TRect r = ClipToBitmap(x, y, int64_t{x} + w, int64_t{y} + h, side, side);
      small.Add(r);
      large.Add(r);
    }
    ASSERT_EQ(small.Rects(), large.Rects()) << "round " << round;
  }
}

}  // namespace
