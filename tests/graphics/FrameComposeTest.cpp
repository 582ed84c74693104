#include "graphics/FrameCompose.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "BitmapPixels.h"

namespace {

// A sprite-shaped pair: each pixel opaque (mask 0) or transparent (mask white, image black).
struct TSprite {
  TBitmap Mask, Image;
  TOpaqueRuns Runs;
};

void MakeSprite(TSprite& s, std::mt19937& rng) {
  const int32_t w = 1 + int32_t(rng() % 40), h = 1 + int32_t(rng() % 90);
  s.Mask.SetSize(w, h);
  s.Image.SetSize(w, h);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      const bool opaque = rng() % 3 != 0;
      s.Mask.ScanLine(y)[x] = opaque ? 0 : 0x00FFFFFF;
      s.Image.ScanLine(y)[x] = opaque ? rng() & 0xFFFFFF : 0;
    }
  s.Runs = TOpaqueRuns::Of(s.Mask, s.Image);
}

}  // namespace

// Against restoring every rectangle and then drawing in order, straight: rectangles that
// overlap and run off the bitmap, sprites across band edges and off every side, and drawing
// of another kind between queued drawing, which Flush puts in its place.
TEST(FrameComposeTest, BandsPaintWhatRestoringThenDrawingPaints) {
  std::mt19937 rng(7);
  TFrameCompose compose;
  for (int iter = 0; iter < 300; ++iter) {
    const int32_t w = 1 + int32_t(rng() % 90);
    const int32_t h = 1 + int32_t(rng() % (3 * TFrameCompose::BandRows + 20));
    TBitmap source(w, h), want(w, h), got(w, h);
    FillRandom(source, rng);
    FillRandom(want, rng);
    got.Canvas().Draw(0, 0, want);
    std::vector<TRect> rects;
    for (int k = int(rng() % 12); k > 0; --k) {
      const int32_t l = int32_t(rng() % uint32_t(w + 20)) - 10;
      const int32_t t = int32_t(rng() % uint32_t(h + 20)) - 10;
      rects.push_back(Rect(l, t, l + int32_t(rng() % 50), t + int32_t(rng() % 100)));
    }
    std::vector<TSprite> sprites(rng() % 10);
    for (TSprite& s : sprites) MakeSprite(s, rng);
    const size_t masked = rng() % (sprites.size() + 1);  // drawn with DrawMasked

    for (const TRect& r : rects) want.Canvas().CopyRect(r, source.Canvas(), r);
    compose.Begin(got, source, rects);
    EXPECT_TRUE(compose.Queues(got));
    EXPECT_FALSE(compose.Queues(source));
    for (size_t i = 0; i < sprites.size(); ++i) {
      const TSprite& s = sprites[i];
      const int32_t x = int32_t(rng() % uint32_t(w + 40)) - 30;
      const int32_t y = int32_t(rng() % uint32_t(h + 60)) - 50;
      if (i == masked) {
        DrawMasked(want.Canvas(), x, y, s.Mask, s.Image);
        compose.Flush();
        DrawMasked(got.Canvas(), x, y, s.Mask, s.Image);
        continue;
      }
      DrawOpaqueRuns(want.Canvas(), x, y, s.Image, s.Runs);
      compose.Draw(x, y, s.Image, s.Runs);
    }
    compose.Finish();
    EXPECT_FALSE(compose.Queues(got));
    ASSERT_EQ(Snapshot(got), Snapshot(want)) << iter;
  }
}

// A bitmap restored from itself is left as it is; drawing is still queued for it.
TEST(FrameComposeTest, RestoringABitmapFromItselfChangesNothing) {
  std::mt19937 rng(3);
  TBitmap b(30, 20), before(30, 20);
  FillRandom(b, rng);
  before.Canvas().Draw(0, 0, b);
  TFrameCompose compose;
  compose.Begin(b, b, {Rect(0, 0, 30, 20), Rect(5, 5, 9, 9)});
  EXPECT_TRUE(compose.Queues(b));
  compose.Finish();
  EXPECT_EQ(Snapshot(b), Snapshot(before));
}
