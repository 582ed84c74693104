/*
 * Compares two ways of drawing a sprite, the mask followed by the image and the image through runs
 * worked out from both, and checks which pairs the run form accepts. Random pairs of up to 24 by
 * 24 pixels go through both ways onto targets with equal contents, which must end up equal. The
 * generators have fixed seeds, so a failing iteration comes back on the next run.
 */
#include "graphics/OpaqueRuns.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "BitmapPixels.h"

namespace {

// A sprite-shaped pair: each pixel opaque (mask 0, any colour, black included) or
// transparent (mask white, image black).
void MakePair(TBitmap& mask, TBitmap& image, int32_t w, int32_t h, std::mt19937& rng) {
  mask.SetSize(w, h);
  image.SetSize(w, h);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      const bool opaque = rng() % 3 != 0;
      mask.ScanLine(y)[x] = opaque ? 0 : 0x00FFFFFF;
      // A quarter of the opaque pixels are made black, so runs found from the image's colour
      // instead of the mask would fail.
      image.ScanLine(y)[x] = opaque ? (rng() % 4 == 0 ? 0 : rng() & 0xFFFFFF) : 0;
    }
}

}  // namespace

TEST(OpaqueRunsTest, DrawsTheSamePixelsAsMaskThenImage) {
  std::mt19937 rng(21);
  for (int iter = 0; iter < 1000; ++iter) {
    TBitmap mask, image;
    MakePair(mask, image, 1 + int32_t(rng() % 24), 1 + int32_t(rng() % 24), rng);
    const TOpaqueRuns runs = TOpaqueRuns::Of(mask, image);
    ASSERT_TRUE(runs.Valid);
    TBitmap a(1 + int32_t(rng() % 40), 1 + int32_t(rng() % 30)), b(a.Width(), a.Height());
    for (int32_t y = 0; y < a.Height(); ++y)
      for (int32_t x = 0; x < a.Width(); ++x)
        a.ScanLine(y)[x] = b.ScanLine(y)[x] = rng() & 0xFFFFFF;
    // With x from -30 to 49 and y from -30 to 39, sprites also land partly or wholly outside the
    // target.
    const int32_t x = int32_t(rng() % 80) - 30, y = int32_t(rng() % 70) - 30;
    DrawMasked(a.Canvas(), x, y, mask, image);
    DrawOpaqueRuns(b.Canvas(), x, y, image, runs);
    ASSERT_EQ(Snapshot(b), Snapshot(a)) << iter;
  }
}

TEST(OpaqueRunsTest, PairsOfAnotherShapeAreNotRunDrawable) {
  std::mt19937 rng(4);
  TBitmap mask, image;
  MakePair(mask, image, 6, 5, rng);
  mask.ScanLine(2)[3] = 0x00FFFFFF;
  image.ScanLine(2)[3] = 0x00000001;  // transparent by mask but not black
  EXPECT_FALSE(TOpaqueRuns::Of(mask, image).Valid);
  MakePair(mask, image, 6, 5, rng);
  mask.ScanLine(4)[5] = 0x00808080;  // neither black nor white
  EXPECT_FALSE(TOpaqueRuns::Of(mask, image).Valid);
  TBitmap small(5, 5);
  EXPECT_FALSE(TOpaqueRuns::Of(mask, small).Valid);
  TBitmap empty1, empty2;
  EXPECT_TRUE(TOpaqueRuns::Of(empty1, empty2).Valid);
}
