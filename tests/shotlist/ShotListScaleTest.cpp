// Sprite lists at a scale above 1: every way of drawing (opaque runs, mask and image, a tint)
// paints the nearest-pixel enlargement of what the list of scale 1 paints on the canvas
// shrunk by the scale, clipping included, and notes every pixel it touched.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shotlist/ShotList.h"

namespace {

constexpr TColor Key = 0x00FF00FF;

// Images 1 and 2 as Add makes them; image 3 with an image pixel under a white mask, which
// only mask-then-image draws right.
void AddImages(TShotList& L) {
  TBitmap b(5, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 5; ++x)
      b.Canvas().SetPixels(x, y, (x + y) % 3 == 0 ? Key : 0x00102030 * (x + 1) + y);
  L.Images->Add(b);
  b.SetSize(3, 3);
  b.Canvas().Brush.Color = 0x00C0B0A0;
  b.Canvas().FillRect(Rect(0, 0, 3, 3));
  b.Canvas().SetPixels(0, 0, Key);
  b.Canvas().SetPixels(2, 1, clBlack);
  L.Images->Add(b);
  TBmpItem* odd = L.Images->Add(b);
  const int32_t s = L.Scale();
  odd->Image.ScanLine(0)[0] = 0x00400000;
  odd->Runs = TOpaqueRuns::Of(odd->Mask, odd->Image);
  if (s > 1) {
    for (int32_t y = 0; y < s; ++y)
      for (int32_t x = 0; x < s; ++x) odd->ScaledImage.ScanLine(y)[x] = 0x00400000;
    odd->ScaledRuns = TOpaqueRuns{};
  }
  for (int32_t a = 1; a <= 3; ++a) {
    L.Anims[a]->Add(a, 2);
    L.Anims[a]->Add(a, 2);
  }
}

void Paint(TBitmap& B, int32_t Scale) {
  for (int32_t y = 0; y < B.Height(); ++y)
    for (int32_t x = 0; x < B.Width(); ++x)
      B.ScanLine(y)[x] = 0x00030507 * static_cast<uint32_t>(x / Scale + 7 * (y / Scale));
}

struct TPlace {
  int32_t Anim, X, Y;
  TColor Tint;
};

TEST(ShotListScaleTest, EveryWayOfDrawingPaintsTheEnlargementOfScaleOne) {
  // Inside, over each edge, wholly outside, overlapping each other.
  const TPlace places[] = {
      {1, 2, 1, 0},        {2, 5, 3, 0},           {3, 9, 2, 0},        {1, -2, -1, 0},
      {2, 18, 11, 0},      {3, -1, 10, 0},         {1, 7, 6, 0x0000FF}, {2, 16, -1, 0x00F0F0F0},
      {3, 4, 9, 0x00FF00}, {1, -30, 40, 0x00FF00}, {2, 6, 5, 0},        {1, 60, 1, 0},
  };
  for (int32_t scale : {2, 3}) {
    SCOPED_TRACE("scale " + std::to_string(scale));
    TBitmap small(20, 12), big(20 * scale, 12 * scale);
    Paint(small, 1);
    Paint(big, scale);
    TShotList one(&small.Canvas()), many(&big.Canvas(), scale);
    ASSERT_EQ(many.Scale(), scale);
    AddImages(one);
    AddImages(many);
    TDirtyRects drawnOne, drawnMany;
    drawnOne.SetBounds(small.Width(), small.Height());
    drawnMany.SetBounds(big.Width(), big.Height());
    one.Drawn = &drawnOne;
    many.Drawn = &drawnMany;
    for (const TPlace& p : places)
      for (TShotList* l : {&one, &many}) l->Add(p.Anim, 0, p.X, p.Y)->Tint = p.Tint;
    one.Draw(-1, 1);
    many.Draw(-1, 1);
    EXPECT_EQ(big.Canvas().CopyMode, SRCCOPY);
    for (int32_t y = 0; y < big.Height(); ++y)
      for (int32_t x = 0; x < big.Width(); ++x)
        ASSERT_EQ(big.ScanLine(y)[x], small.ScanLine(y / scale)[x / scale]) << x << "," << y;
    // Every screen pixel under a world pixel that was drawn is noted.
    auto covers = [](const TDirtyRects& d, int32_t x, int32_t y) {
      for (const TRect& r : d.Rects())
        if (x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom) return true;
      return false;
    };
    for (int32_t y = 0; y < big.Height(); ++y)
      for (int32_t x = 0; x < big.Width(); ++x)
        if (covers(drawnOne, x / scale, y / scale)) {
          ASSERT_TRUE(covers(drawnMany, x, y)) << x << "," << y;
        }
  }
}

// With a frame being composed, the list queues what it draws by opaque runs and has the
// queue done before drawing any other way: the same pixels as restoring first and drawing
// straight, at every scale, on a canvas of several bands.
TEST(ShotListScaleTest, QueuedDrawingPaintsWhatDrawingStraightPaints) {
  const TPlace places[] = {
      {1, 2, 1, 0},   {2, 5, 3, 0},         {3, 9, 2, 0},         {1, -2, 30, 0},
      {2, 18, 21, 0}, {3, -1, 40, 0},       {1, 7, 26, 0x0000FF}, {2, 16, -1, 0x00F0F0F0},
      {1, 8, 27, 0},  {3, 4, 49, 0x00FF00}, {2, 6, 22, 0},        {1, 3, 50, 0},
  };
  const std::vector<TRect> restore = {Rect(0, 0, 9, 9), Rect(4, 20, 40, 70), Rect(10, 60, 50, 150)};
  for (int32_t scale : {1, 2, 3}) {
    SCOPED_TRACE("scale " + std::to_string(scale));
    const int32_t w = 20 * scale, h = 52 * scale;
    TBitmap background(w, h), straight(w, h), queued(w, h);
    Paint(background, 1);
    Paint(straight, scale);
    Paint(queued, scale);
    TShotList one(&straight.Canvas(), scale), other(&queued.Canvas(), scale);
    AddImages(one);
    AddImages(other);
    TFrameCompose compose;
    other.Compose = &compose;
    for (const TPlace& p : places)
      for (TShotList* l : {&one, &other}) l->Add(p.Anim, 0, p.X, p.Y)->Tint = p.Tint;
    for (const TRect& r : restore) straight.Canvas().CopyRect(r, background.Canvas(), r);
    one.Draw(0, 0);
    compose.Begin(queued, background, restore);
    other.Draw(0, 0);
    compose.Finish();
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x)
        ASSERT_EQ(queued.ScanLine(y)[x], straight.ScanLine(y)[x]) << x << "," << y;
  }
}

}  // namespace
