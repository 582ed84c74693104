/*
 * Checks TBitmap and its canvas: colours, resizing, copying, filling, masked drawing, clipping and
 * who owns the pixels. Random copies are compared with ReferenceCopyRect, a slow pixel-by-pixel
 * definition, and masked drawing with the two plain draws it stands for. Snapshot gives whole
 * bitmaps as lists without stride gaps, so that they compare directly. The ownership tests use
 * memory of their own, to see what is written there and when it is released.
 */
#include "graphics/Graphics.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "BitmapPixels.h"

namespace {

// An unknown mode counts as a plain copy, which the test of the copy modes expects of the canvas
// as well.
uint32_t Combine(TCopyMode mode, uint32_t d, uint32_t s) {
  switch (mode) {
    case SRCAND:
      return d & s;
    case SRCPAINT:
      return d | s;
    case SRCINVERT:
      return d ^ s;
    default:
      return s;
  }
}

// The definition of CopyRect, one pixel at a time: each destination pixel inside the canvas
// takes the source pixel under its centre, if that lies inside the source bitmap.
std::vector<uint32_t> ReferenceCopyRect(const TBitmap& dst, TCopyMode mode, TRect d,
                                        const TBitmap& src, TRect s) {
  std::vector<uint32_t> out = Snapshot(dst);
  // 64 bits keep the edge sums and the products below from overflowing.
  int64_t dw = d.Width(), dh = d.Height(), sw = s.Width(), sh = s.Height();
  if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return out;
  for (int64_t j = 0; j < dh; ++j) {
    for (int64_t i = 0; i < dw; ++i) {
      int64_t x = d.Left + i, y = d.Top + j;
      // The centre of pixel i lies at (i + 1/2) * sw / dw, doubled here to stay in integers. From
      // 4 to 2 pixels, i = 0 and 1 take 4 / 4 = 1 and 12 / 4 = 3. At equal sizes it gives i
      // itself.
      int64_t sx = s.Left + (2 * i + 1) * sw / (2 * dw);
      int64_t sy = s.Top + (2 * j + 1) * sh / (2 * dh);
      // Clipping comes after the mapping, so a rectangle partly off the bitmap keeps the scale of
      // the whole one.
      if (x < 0 || y < 0 || x >= dst.Width() || y >= dst.Height()) continue;
      if (sx < 0 || sy < 0 || sx >= src.Width() || sy >= src.Height()) continue;
      uint32_t& p = out[y * dst.Width() + x];
      p = Combine(mode, p, src.ScanLine(int32_t(sy))[sx]);
    }
  }
  return out;
}

}  // namespace

// A TColor has red in its low byte and a stored word has it in the third, so the two swap red and
// blue: 0x112233 is stored as 0x332211.
TEST(GraphicsTest, PixelsSpeakTColorAndStoreRgbWords) {
  TBitmap b(3, 2);
  EXPECT_EQ(b.Stride(), 3);
  b.Canvas().SetPixels(1, 1, 0x00112233);    // BBGGRR
  EXPECT_EQ(b.ScanLine(1)[1], 0x00332211u);  // RRGGBB
  EXPECT_EQ(b.Canvas().Pixels(1, 1), 0x00112233u);
  b.Canvas().SetPixels(0, 0, 0xFF445566);  // bits above the colour are dropped
  EXPECT_EQ(b.Canvas().Pixels(0, 0), 0x00445566u);
  // One step off each of the four sides.
  for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {3, 0}, {0, 2}}) {
    EXPECT_EQ(b.Canvas().Pixels(x, y), clInvalid);
    b.Canvas().SetPixels(x, y, clWhite);  // ignored, no crash
  }
}

TEST(GraphicsTest, ResizeKeepsTheOverlapAndBlackensNewPixels) {
  TBitmap b;
  EXPECT_EQ(b.Width(), 0);
  EXPECT_EQ(b.Height(), 0);
  b.SetWidth(2);
  EXPECT_EQ(b.Width(), 2);
  // A width set while the height is 0 must be remembered, or the next SetHeight would give no
  // pixels.
  EXPECT_EQ(b.Height(), 0);
  b.SetHeight(2);
  b.Canvas().SetPixels(0, 0, 0x123456);
  b.Canvas().SetPixels(1, 1, 0x654321);
  // Wider and lower at once: (0, 0) survives, (1, 1) is cut off with its row, and column 2 is new.
  b.SetSize(3, 1);
  EXPECT_EQ(b.Canvas().Pixels(0, 0), 0x123456u);
  EXPECT_EQ(b.Canvas().Pixels(1, 0), 0u);
  EXPECT_EQ(b.Canvas().Pixels(2, 0), 0u);
  // A negative side counts as 0, while the other side is still taken.
  b.SetSize(-5, 4);
  EXPECT_EQ(b.Width(), 0);
  EXPECT_EQ(b.Height(), 4);
}

TEST(GraphicsTest, CopyModesCombineEachPixelBitwise) {
  struct Case {
    TCopyMode Mode;
    TColor Expected;
  };
  // The first bytes, F0 and 3C, give 30 by AND, FC by OR and CC by XOR, so no mode passes for
  // another. Bitwise modes treat each byte alike, so the swap of red and blue does not matter.
  const TColor dst = 0x00F0F00F, src = 0x003C3CC3;
  for (Case c : {Case{SRCCOPY, src}, Case{SRCAND, dst & src}, Case{SRCPAINT, dst | src},
                 Case{SRCINVERT, dst ^ src}, Case{0x12345678, src}}) {
    TBitmap d(1, 1), s(1, 1);
    d.Canvas().SetPixels(0, 0, dst);
    s.Canvas().SetPixels(0, 0, src);
    d.Canvas().CopyMode = c.Mode;
    d.Canvas().Draw(0, 0, s);
    EXPECT_EQ(d.Canvas().Pixels(0, 0), c.Expected) << std::hex << c.Mode;
  }
  EXPECT_EQ(TBitmap(1, 1).Canvas().CopyMode, SRCCOPY);
}

TEST(GraphicsTest, DrawAndCopyRectClipLikeThePixelDefinition) {
  std::mt19937 rng(7);
  const TCopyMode modes[] = {SRCCOPY, SRCAND, SRCPAINT, SRCINVERT};
  for (int iter = 0; iter < 3000; ++iter) {
    TBitmap dst(1 + rng() % 40, 1 + rng() % 30), src(1 + rng() % 25, 1 + rng() % 25);
    FillRandom(dst, rng);
    FillRandom(src, rng);
    const TCopyMode mode = modes[rng() % 4];
    // Gives -30 to lim + 29, so that rectangles start off every side as well as inside.
    auto coord = [&](int32_t lim) { return int32_t(rng() % (lim + 60)) - 30; };
    TRect d, s;
    if (iter % 3 == 0) {  // Draw: the whole source, same size
      int32_t x = coord(dst.Width()), y = coord(dst.Height());
      d = Rect(x, y, x + src.Width(), y + src.Height());
      s = Rect(0, 0, src.Width(), src.Height());
    } else {
      s = Rect(coord(src.Width()), coord(src.Height()), 0, 0);
      // Sizes run from -3 to 26, which brings in empty and inverted rectangles.
      s.Right = s.Left + int32_t(rng() % 30) - 3;
      s.Bottom = s.Top + int32_t(rng() % 30) - 3;
      d = Rect(coord(dst.Width()), coord(dst.Height()), 0, 0);
      // Iterations take turns: Draw, CopyRect at equal size, CopyRect with a free destination
      // size, which mostly stretches.
      bool same = iter % 3 == 1;
      d.Right = d.Left + (same ? s.Width() : int32_t(rng() % 50) - 3);
      d.Bottom = d.Top + (same ? s.Height() : int32_t(rng() % 50) - 3);
    }
    // Must come before the drawing, as it starts from the pixels dst has now.
    auto expected = ReferenceCopyRect(dst, mode, d, src, s);
    dst.Canvas().CopyMode = mode;
    if (iter % 3 == 0)
      dst.Canvas().Draw(d.Left, d.Top, src);
    else
      dst.Canvas().CopyRect(d, src.Canvas(), s);
    ASSERT_EQ(Snapshot(dst), expected) << "iteration " << iter;
  }
}

TEST(GraphicsTest, CopyRectStretchesByNearestPixel) {
  TBitmap src(2, 1), dst(4, 2);
  src.Canvas().SetPixels(0, 0, 0x0000AA);
  src.Canvas().SetPixels(1, 0, 0x0000BB);
  dst.Canvas().CopyRect(Rect(0, 0, 4, 2), src.Canvas(), Rect(0, 0, 2, 1));
  for (int y = 0; y < 2; ++y) {
    EXPECT_EQ(dst.Canvas().Pixels(0, y), 0x0000AAu);
    EXPECT_EQ(dst.Canvas().Pixels(1, y), 0x0000AAu);
    EXPECT_EQ(dst.Canvas().Pixels(2, y), 0x0000BBu);
    EXPECT_EQ(dst.Canvas().Pixels(3, y), 0x0000BBu);
  }
  // Shrinking 4 -> 2 takes every second pixel.
  TBitmap row(4, 1), half(2, 1);
  for (int x = 0; x < 4; ++x) row.Canvas().SetPixels(x, 0, 0x10 * (x + 1));
  half.Canvas().CopyRect(Rect(0, 0, 2, 1), row.Canvas(), Rect(0, 0, 4, 1));
  // The centres fall on source pixels 1 and 3, which hold 0x20 and 0x40.
  EXPECT_EQ(half.Canvas().Pixels(0, 0), 0x20u);
  EXPECT_EQ(half.Canvas().Pixels(1, 0), 0x40u);
}

TEST(GraphicsTest, EmptyInvertedAndFarAwayRectanglesChangeNothing) {
  TBitmap dst(8, 8), src(4, 4);
  dst.Canvas().Brush.Color = 0x123456;
  dst.Canvas().FillRect(Rect(0, 0, 8, 8));
  // White differs from the destination's colour, so a single stray pixel would show.
  src.Canvas().Brush.Color = clWhite;
  src.Canvas().FillRect(Rect(0, 0, 4, 4));
  auto before = Snapshot(dst);
  TCanvas& c = dst.Canvas();
  c.CopyRect(Rect(2, 2, 2, 6), src.Canvas(), Rect(0, 0, 4, 4));
  c.CopyRect(Rect(6, 6, 2, 2), src.Canvas(), Rect(0, 0, 4, 4));
  c.CopyRect(Rect(0, 0, 4, 4), src.Canvas(), Rect(4, 4, 0, 0));
  // The right edge, INT32_MAX + 3, does not fit in 32 bits; wrapped, it would turn negative.
  c.Draw(INT32_MAX - 1, 0, src);
  c.Draw(INT32_MIN, INT32_MIN, src);
  // Ends exactly at the left edge, and the next call starts exactly at the excluded right and
  // bottom ones.
  c.Draw(-4, 0, src);
  c.Draw(8, 8, src);
  c.Brush.Color = clWhite;
  c.FillRect(Rect(3, 3, 3, 8));
  c.FillRect(Rect(9, 0, 20, 8));
  // A bitmap without pixels must work both as source and as target.
  TBitmap empty;
  c.Draw(0, 0, empty);
  empty.Canvas().Draw(0, 0, src);
  EXPECT_EQ(Snapshot(dst), before);
}

TEST(GraphicsTest, FillRectExcludesRightAndBottomAndClips) {
  TBitmap b(4, 3);
  b.Canvas().Brush.Color = 0x0000FF;  // red
  b.Canvas().FillRect(Rect(-2, 1, 2, 9));
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x)
      EXPECT_EQ(b.Canvas().Pixels(x, y), (x < 2 && y >= 1) ? 0x0000FFu : 0u) << x << "," << y;
  EXPECT_EQ(b.ScanLine(1)[0], 0x00FF0000u);
}

TEST(GraphicsTest, CopyWithinOneBitmapReadsTheSourceAsItWas) {
  TBitmap b(6, 1);
  for (int x = 0; x < 6; ++x) b.Canvas().SetPixels(x, 0, x + 1);
  // Shifts the row right by one over itself. Copying word by word from the left would spread the
  // first pixel, 1, over the whole row; the right result is 1, 1, 2, 3, 4, 5.
  b.Canvas().CopyRect(Rect(1, 0, 6, 1), b.Canvas(), Rect(0, 0, 5, 1));
  for (int x = 1; x < 6; ++x) EXPECT_EQ(b.Canvas().Pixels(x, 0), uint32_t(x)) << x;
}

TEST(GraphicsTest, DrawMaskedMatchesMaskAndThenImage) {
  std::mt19937 rng(11);
  for (int iter = 0; iter < 500; ++iter) {
    TBitmap a(1 + rng() % 30, 1 + rng() % 30), mask(1 + rng() % 20, 1 + rng() % 20);
    TBitmap image(mask.Width(), mask.Height()), b(a.Width(), a.Height());
    FillRandom(a, rng);
    // The mask is random and not just black and white, so the full (pixel & mask) | image is
    // tested, beyond what sprites need.
    FillRandom(mask, rng);
    FillRandom(image, rng);
    b.Canvas().Draw(0, 0, a);
    int32_t x = int32_t(rng() % 70) - 25, y = int32_t(rng() % 70) - 25;
    a.Canvas().CopyMode = SRCAND;
    a.Canvas().Draw(x, y, mask);
    a.Canvas().CopyMode = SRCPAINT;
    a.Canvas().Draw(x, y, image);
    b.Canvas().CopyMode = SRCINVERT;  // neither read nor changed
    DrawMasked(b.Canvas(), x, y, mask, image);
    ASSERT_EQ(Snapshot(b), Snapshot(a)) << iter;
    EXPECT_EQ(b.Canvas().CopyMode, SRCINVERT);
  }
}

// A bitmap attached to pixels with wider rows than its own (a window's image): every
// operation writes only its Width words of each row, and detaching keeps what it showed.
TEST(GraphicsTest, AttachedPixelsWithAWiderStrideKeepTheirGaps) {
  constexpr int32_t W = 9, H = 5, Stride = 13;
  constexpr uint32_t Gap = 0xABCDEF;
  // Each row has 9 words of the bitmap and 4 of gap, all starting as Gap so that a write into the
  // gap shows.
  std::vector<uint32_t> memory(size_t(Stride) * H, Gap);
  TBitmap b;
  b.Attach(memory.data(), W, H, Stride);
  ASSERT_TRUE(b.Attached());
  EXPECT_EQ(b.Stride(), Stride);
  b.Canvas().Brush.Color = clRed;
  // Reaches past the stride as well, so it must be clipped to the width, 9, and not to the 13
  // words of a row.
  b.Canvas().FillRect(Rect(-5, -5, 50, 50));
  TBitmap src(W, H);
  std::mt19937 rng(7);
  FillRandom(src, rng);
  b.Canvas().CopyMode = SRCCOPY;
  b.Canvas().Draw(0, 0, src);
  b.Canvas().CopyRect(Rect(1, 1, 4, 4), b.Canvas(), Rect(0, 0, 3, 3));  // within itself
  for (int32_t y = 0; y < H; ++y)
    for (int32_t x = W; x < Stride; ++x) EXPECT_EQ(memory[size_t(y) * Stride + x], Gap);
  EXPECT_EQ(memory[0], src.ScanLine(0)[0]) << "drawn into the attached pixels";
  EXPECT_EQ(memory[size_t(Stride) + 1], src.ScanLine(0)[0]) << "the copy within itself";

  const std::vector<uint32_t> shown = Snapshot(b);
  b.Detach();
  EXPECT_FALSE(b.Attached());
  EXPECT_EQ(b.Stride(), W);
  EXPECT_EQ(Snapshot(b), shown);
  // Overwriting the old memory would show if the bitmap still read from it.
  memory.assign(memory.size(), 0);
  EXPECT_EQ(Snapshot(b), shown) << "its own pixels now";
}

// Pixels handed over with Adopt are the bitmap's own: drawn in as they stand, kept by
// Detach, moved by TakePixels, and freed once, by their own release, when the bitmap lets
// go of them.
namespace {
// Keeps the released pointers in order, repeats included. NoteRelease receives nothing but the
// pointer, so the list is global, and the test must clear it first.
std::vector<uint32_t*> GReleased;
void NoteRelease(uint32_t* Pixels) {
  GReleased.push_back(Pixels);
}
}  // namespace

TEST(GraphicsTest, AdoptedPixelsAreFreedOnceByTheirRelease) {
  constexpr int32_t W = 4, H = 3, Stride = 6;
  // The vectors own the memory and NoteRelease frees nothing, so a can be adopted twice. They are
  // declared outside the block to outlive the bitmaps.
  std::vector<uint32_t> a(size_t(Stride) * H, 0x112233), b(size_t(W) * H, 0x445566);
  GReleased.clear();
  {
    TBitmap bmp;
    bmp.Adopt(a.data(), W, H, Stride, NoteRelease);
    EXPECT_FALSE(bmp.Attached());
    EXPECT_EQ(bmp.Stride(), Stride);
    EXPECT_EQ(bmp.Canvas().Pixels(3, 2), PixelToColor(0x112233));
    bmp.Detach();
    EXPECT_EQ(bmp.ScanLine(0), a.data()) << "own pixels already";

    TBitmap other;
    // Leaves bmp with nothing to release. Otherwise its end would add one more entry to the final
    // list.
    other.TakePixels(bmp);
    EXPECT_EQ(other.ScanLine(0), a.data());
    EXPECT_TRUE(GReleased.empty()) << "moved, not freed";

    other.Adopt(b.data(), W, H, W, NoteRelease);
    EXPECT_EQ(GReleased, std::vector<uint32_t*>{a.data()}) << "replaced";
    // The wider bitmap needs new pixels, so the overlap must be copied before b is released.
    other.SetSize(W + 1, H);
    EXPECT_EQ(GReleased, (std::vector<uint32_t*>{a.data(), b.data()})) << "resized";
    EXPECT_EQ(other.Canvas().Pixels(0, 0), PixelToColor(0x445566)) << "the overlap kept";
    other.Adopt(a.data(), W, H, Stride, NoteRelease);
  }
  EXPECT_EQ(GReleased, (std::vector<uint32_t*>{a.data(), b.data(), a.data()})) << "destroyed";
}

TEST(GraphicsTest, ClipToBitmapKeepsWhatLiesOnItWithoutOverflow) {
  struct TCase {
    int64_t L, T, R, B;
    TRect Expected;
  } cases[] = {
      {-5, -5, 3, 4, Rect(0, 0, 3, 4)},
      {8, 6, 20, 20, Rect(8, 6, 10, 8)},
      {10, 0, 12, 8, TRect{}},  // just off the right edge
      {3, 3, 3, 9, TRect{}},    // empty
      {int64_t{INT32_MAX} - 2, 0, int64_t{INT32_MAX} + 64, 5, TRect{}},
      {int64_t{INT32_MIN} - 64, int64_t{INT32_MIN}, 2, 1, Rect(0, 0, 2, 1)},
  };
  // Right and bottom are excluded, so on a bitmap of 10 x 8 a left edge of 10 is already off it.
  // An empty result must equal TRect{} and not keep edges such as (10, 0, 10, 8).
  for (const TCase& c : cases)
    EXPECT_EQ(ClipToBitmap(c.L, c.T, c.R, c.B, 10, 8), c.Expected) << c.L << "," << c.T;
}
