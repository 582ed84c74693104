// Smooth scaling down: where a picture fits, and the means it is drawn with.
#include "graphics/Shrink.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(ShrinkTest, FitInsideKeepsTheProportionAndCentres) {
  struct TCase {
    int32_t SW, SH, W, H;
    TRect Want;
  };
  const TCase cases[] = {
      {1920, 1080, 400, 300, Rect(0, 37, 400, 262)},  // 400 x 225, bars above and below
      {3840, 2160, 400, 300, Rect(0, 37, 400, 262)},
      {1080, 1920, 400, 300, Rect(115, 0, 284, 300)},  // 168.75 across rounds to 169
      {800, 600, 400, 300, Rect(0, 0, 400, 300)},
      {1000, 10, 50, 50, Rect(0, 24, 50, 25)},  // at least one pixel down
      {0, 600, 400, 300, TRect{}},
      {800, 600, 0, 300, TRect{}},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(FitInside(c.SW, c.SH, c.W, c.H), c.Want) << c.SW << "x" << c.SH;
}

const TBitmap& Rows(std::vector<std::vector<uint32_t>> Pixels) {
  static TBitmap b;
  b.SetSize(static_cast<int32_t>(Pixels[0].size()), static_cast<int32_t>(Pixels.size()));
  for (size_t y = 0; y < Pixels.size(); ++y)
    for (size_t x = 0; x < Pixels[y].size(); ++x)
      b.ScanLine(static_cast<int32_t>(y))[x] = Pixels[y][x];
  return b;
}

std::vector<uint32_t> Row(const TBitmap& B, int32_t Y) {
  return std::vector<uint32_t>(B.ScanLine(Y), B.ScanLine(Y) + B.Width());
}

TEST(ShrinkTest, EachPixelIsTheMeanOfWhatLiesUnderIt) {
  // Whole pixels: a 2 x 2 block into one, each channel on its own.
  TBitmap d(3, 1);
  DrawShrunk(d, Rect(1, 0, 2, 1), Rows({{0x00FF0000, 0x00000000}, {0x000000FF, 0x00FF00FF}}));
  EXPECT_EQ(Row(d, 0), (std::vector<uint32_t>{0, 0x00800080, 0}));
  // Parts of pixels: 3 into 2 takes a whole one and half of the middle one each.
  d.SetSize(2, 1);
  DrawShrunk(d, Rect(0, 0, 2, 1), Rows({{0x000000F0, 0x00000030, 0x00000000}}));
  EXPECT_EQ(Row(d, 0), (std::vector<uint32_t>{0xB0, 0x10}));  // (2*240+48)/3, 48/3
  // The same size copies; a flat picture stays flat at any ratio.
  TBitmap flat(1920, 1080);
  flat.Canvas().Brush.Color = 0x00336699;
  flat.Canvas().FillRect(Rect(0, 0, 1920, 1080));
  TBitmap small(400, 300);
  const TRect fit = FitInside(1920, 1080, 400, 300);
  DrawShrunk(small, fit, flat);
  for (int32_t y = 0; y < 300; ++y) {
    const bool inside = y >= fit.Top && y < fit.Bottom;
    EXPECT_EQ(Row(small, y), std::vector<uint32_t>(400, inside ? 0x00996633 : 0)) << y;
  }
  // Larger than the source, or clipped by the destination: nothing past it.
  TBitmap two(2, 2);
  DrawShrunk(two, Rect(0, 0, 3, 1), Rows({{1, 2}}));
  EXPECT_EQ(Row(two, 0), (std::vector<uint32_t>{0, 0}));
  DrawShrunk(two, Rect(-1, 1, 1, 2), Rows({{0x10, 0x30}}));
  EXPECT_EQ(Row(two, 1), (std::vector<uint32_t>{0x30, 0}));
}

}  // namespace
