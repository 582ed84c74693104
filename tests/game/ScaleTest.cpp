// The game at a scale above 1: over a desktop that is itself the Scale-times enlargement of a
// smaller one, the world is the smaller desktop's world at scale 1, and every frame, as the
// back buffer holds it and as a window shown only the changed rectangles shows it, is the
// nearest-pixel enlargement of that world's frame, pixel for pixel.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "backends/headless/Headless.h"
#include "game/Game.h"

namespace {

std::unique_ptr<TBitmap> Pattern(int32_t W, int32_t H, uint32_t Salt) {
  auto b = std::make_unique<TBitmap>(W, H);
  for (int32_t y = 0; y < H; ++y)
    for (int32_t x = 0; x < W; ++x)
      b->ScanLine(y)[x] = (static_cast<uint32_t>(x) * 2654435761u ^ y * 40503u ^ Salt) & 0xFFFFFF;
  return b;
}

std::unique_ptr<TBitmap> Enlarged(const TBitmap& Small, int32_t Scale) {
  auto b = std::make_unique<TBitmap>(Small.Width() * Scale, Small.Height() * Scale);
  for (int32_t y = 0; y < b->Height(); ++y)
    for (int32_t x = 0; x < b->Width(); ++x)
      b->ScanLine(y)[x] = Small.ScanLine(y / Scale)[x / Scale];
  return b;
}

// Where Big is not the enlargement of Small, or empty.
std::string FirstDifference(const TBitmap& Big, const TBitmap& Small, int32_t Scale,
                            std::vector<uint32_t>& Row) {
  Row.resize(static_cast<size_t>(Big.Width()));
  for (int32_t y = 0; y < Big.Height(); ++y) {
    const uint32_t* s = Small.ScanLine(y / Scale);
    if (y % Scale == 0)
      for (int32_t x = 0, i = 0; x < Small.Width(); ++x)
        for (int32_t k = 0; k < Scale; ++k) Row[static_cast<size_t>(i++)] = s[x];
    if (std::memcmp(Big.ScanLine(y), Row.data(), Row.size() * 4) == 0) continue;
    for (int32_t x = 0; x < Big.Width(); ++x)
      if (Big.ScanLine(y)[x] != Row[static_cast<size_t>(x)])
        return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
  }
  return {};
}

struct TOracleCase {
  int32_t Scale, W, H;  // the smaller desktop's size
  uint64_t Seed;
  int32_t Frames;
};

TEST(ScaleTest, EveryFrameIsTheEnlargementOfTheFrameAtScaleOne) {
  const TOracleCase cases[] = {
      {2, 480, 270, 1, 1200},
      {2, 300, 400, 77, 800},
      {3, 320, 200, 5, 1200},
      {3, 256, 256, 12345, 800},
  };
  THeadlessServices env;
  std::vector<uint32_t> row;
  for (const TOracleCase& c : cases) {
    SCOPED_TRACE("scale " + std::to_string(c.Scale) + ", " + std::to_string(c.W) + "x" +
                 std::to_string(c.H) + ", seed " + std::to_string(c.Seed));
    auto desktop = Pattern(c.W, c.H, static_cast<uint32_t>(c.Seed));
    TGame small, big;
    OpenWorld(big, Enlarged(*desktop, c.Scale), c.Seed, c.Scale);
    OpenWorld(small, std::move(desktop), c.Seed);
    ASSERT_EQ(big.ScreenW, c.W);
    ASSERT_EQ(big.ScreenH, c.H);
    TBitmap screen(c.W * c.Scale, c.H * c.Scale);  // shown only the changed rectangles
    int64_t sprites = 0;
    for (int32_t f = 0; f < c.Frames; ++f) {
      small.RunFrame({});
      for (const TRect& r : big.RunFrame({}).Rects())
        screen.Canvas().CopyRect(r, big.BackBuffer->Canvas(), r);
      std::string at = FirstDifference(*big.BackBuffer, *small.BackBuffer, c.Scale, row);
      ASSERT_EQ(at, "") << "back buffer, frame " << f;
      ASSERT_EQ(std::memcmp(screen.ScanLine(0), big.BackBuffer->ScanLine(0),
                            static_cast<size_t>(screen.Width()) * screen.Height() * 4),
                0)
          << "the screen shown the changed rectangles differs from the back buffer, frame " << f;
      sprites += small.Shots->LastIndex() + small.Enemies->LastIndex() + small.Effects->LastIndex();
    }
    // A run that shows nothing would prove nothing.
    EXPECT_GT(big.Counters.Hits, 0);
    EXPECT_GT(sprites, 10 * c.Frames);
  }
}

TEST(ScaleTest, TheWorldIsTheScreenDividedByTheScaleAndTheRestStaysDesktop) {
  THeadlessServices env;
  TGame g;
  OpenWorld(g, Pattern(1001, 603, 9), 3, 2);
  EXPECT_EQ(g.Scale, 2);
  EXPECT_EQ(g.ScreenW, 500);
  EXPECT_EQ(g.ScreenH, 301);
  // The desktop copy and the frame keep the screen's own pixels.
  ASSERT_EQ(g.Background->Width(), 1001);
  ASSERT_EQ(g.BackBuffer->Width(), 1001);
  ASSERT_EQ(g.BackBuffer->Height(), 603);
  const TDirtyRects& first = g.RunFrame({});
  ASSERT_EQ(first.Rects().size(), 1u);
  EXPECT_EQ(first.Rects()[0], Rect(0, 0, 1001, 603));
  // She walks in the world's pixels and is drawn at twice her size there.
  const TDirtyRects& next = g.RunFrame({});
  const TShotRec* her = g.Players->Get(1);
  EXPECT_LT(her->X, 250);
  EXPECT_EQ(her->Width, 48);
  EXPECT_EQ(her->Height, 64);
  const TRect box = Rect(her->X * 2, her->Y * 2, her->X * 2 + 96, her->Y * 2 + 128);
  bool covered = false;
  for (const TRect& r : next.Rects())
    covered |=
        r.Left <= box.Left && r.Top <= box.Top && r.Right >= box.Right && r.Bottom >= box.Bottom;
  EXPECT_TRUE(covered) << "her box at scale 2 is not among the changed rectangles";
}

}  // namespace
