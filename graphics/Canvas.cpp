// TCanvas operations: clip once, then run row loops.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "graphics/Graphics.h"
#include "graphics/RowOps.h"

namespace {

// Source column (or row) of dest offset i when n source pixels are spread over m dest
// pixels: the source pixel under the centre of the dest pixel.
inline int64_t Nearest(int64_t i, int64_t n, int64_t m) {
  return (2 * i + 1) * n / (2 * m);
}

// The range [First, Last) of dest offsets 0 .. DestLen - 1 whose dest coordinate
// DestStart + i lies in 0 .. DestLimit - 1 and whose source coordinate
// SrcStart + Nearest(i) lies in 0 .. SrcLimit - 1.
struct TSpan {
  int64_t First;
  int64_t Last;
};

TSpan ClipAxis(int64_t DestStart, int64_t DestLen, int64_t DestLimit, int64_t SrcStart,
               int64_t SrcLen, int64_t SrcLimit) {
  int64_t first = std::max<int64_t>(0, -DestStart);
  int64_t last = std::min<int64_t>(DestLen, DestLimit - DestStart);
  if (DestLen == SrcLen) {
    first = std::max(first, -SrcStart);
    last = std::min(last, SrcLimit - SrcStart);
  } else {
    // Nearest is monotonic, so the valid offsets form one run. Solve the bounds directly:
    // SrcStart + (2i+1)n/(2m) >= 0 and < SrcLimit.
    int64_t n = SrcLen, m = DestLen;
    if (SrcStart < 0) {
      // smallest i with (2i+1)n >= 2m(-SrcStart)
      int64_t need = 2 * m * (-SrcStart);
      int64_t i = (need - n + 2 * n - 1) / (2 * n);
      first = std::max(first, std::max<int64_t>(i, 0));
    }
    // largest i with (2i+1)n/(2m) <= SrcLimit - 1 - SrcStart, i.e. (2i+1)n < 2m(SrcLimit -
    // SrcStart)
    int64_t room = SrcLimit - SrcStart;
    if (room <= 0) return {0, 0};
    int64_t lim = 2 * m * room;                                        // (2i+1)n < lim
    int64_t i = (lim - 1 - n) >= 0 ? (lim - 1 - n) / (2 * n) + 1 : 0;  // count of valid i
    last = std::min(last, i);
  }
  if (last < first) last = first;
  return {first, last};
}

}  // namespace

TRect ClipToBitmap(int64_t Left, int64_t Top, int64_t Right, int64_t Bottom, int32_t Width,
                   int32_t Height) {
  const int64_t l = std::max<int64_t>(Left, 0), t = std::max<int64_t>(Top, 0);
  const int64_t r = std::min<int64_t>(Right, Width), b = std::min<int64_t>(Bottom, Height);
  if (r <= l || b <= t) return TRect{};
  return Rect(static_cast<int32_t>(l), static_cast<int32_t>(t), static_cast<int32_t>(r),
              static_cast<int32_t>(b));
}

TColor TCanvas::Pixels(int32_t X, int32_t Y) const {
  const TBitmap& b = *FOwner;
  if (X < 0 || Y < 0 || X >= b.Width() || Y >= b.Height()) return clInvalid;
  return PixelToColor(b.ScanLine(Y)[X]);
}

void TCanvas::SetPixels(int32_t X, int32_t Y, TColor Color) {
  TBitmap& b = *FOwner;
  if (X < 0 || Y < 0 || X >= b.Width() || Y >= b.Height()) return;
  b.ScanLine(Y)[X] = ColorToPixel(Color);
}

void TCanvas::Draw(int32_t X, int32_t Y, const TBitmap& Source) {
  int64_t r = int64_t{X} + Source.Width(), bt = int64_t{Y} + Source.Height();
  // Rect takes 32-bit edges; beyond them nothing can land on a canvas anyway.
  if (r > INT32_MAX || bt > INT32_MAX) return;
  CopyRect(Rect(X, Y, static_cast<int32_t>(r), static_cast<int32_t>(bt)), Source.Canvas(),
           Rect(0, 0, Source.Width(), Source.Height()));
}

void TCanvas::CopyRect(const TRect& Dest, const TCanvas& Source, const TRect& SourceRect) {
  TBitmap& dst = *FOwner;
  const TBitmap* src = &Source.Bitmap();
  int64_t dw = int64_t{Dest.Right} - Dest.Left, dh = int64_t{Dest.Bottom} - Dest.Top;
  int64_t sw = int64_t{SourceRect.Right} - SourceRect.Left;
  int64_t sh = int64_t{SourceRect.Bottom} - SourceRect.Top;
  if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return;
  if (dst.Width() == 0 || dst.Height() == 0 || src->Width() == 0 || src->Height() == 0) return;
  // A stretch beyond any real bitmap's size would overflow the 64-bit mapping; nothing that
  // large is ever drawn.
  constexpr int64_t MaxStretch = int64_t{1} << 26;
  if ((dw != sw || dh != sh) &&
      (dw > MaxStretch || dh > MaxStretch || sw > MaxStretch || sh > MaxStretch))
    return;

  TSpan cx = ClipAxis(Dest.Left, dw, dst.Width(), SourceRect.Left, sw, src->Width());
  TSpan cy = ClipAxis(Dest.Top, dh, dst.Height(), SourceRect.Top, sh, src->Height());
  if (cx.Last <= cx.First || cy.Last <= cy.First) return;

  // Copying within one bitmap: take the source out first so that overlapping rows read
  // what was there before the operation.
  TBitmap copy;
  if (src == &dst) {
    copy.SetSize(src->Width(), src->Height());
    for (int32_t y = 0; y < src->Height(); ++y)
      RowOps::Copy(copy.ScanLine(y), src->ScanLine(y), static_cast<size_t>(src->Width()));
    src = &copy;
  }

  const TCopyMode mode = CopyMode;
  const size_t n = static_cast<size_t>(cx.Last - cx.First);
  const int64_t x0 = Dest.Left + cx.First;
  if (dw == sw && dh == sh) {
    const int64_t sx0 = SourceRect.Left + cx.First;
    // Whole rows of both bitmaps, no gap between them: one block, which the copy can
    // stream.
    if (mode == SRCCOPY && x0 == 0 && sx0 == 0 && int64_t(n) == dst.Width() &&
        dst.Width() == src->Width() && dst.Stride() == dst.Width() &&
        src->Stride() == src->Width()) {
      RowOps::Copy(dst.ScanLine(static_cast<int32_t>(Dest.Top + cy.First)),
                   src->ScanLine(static_cast<int32_t>(SourceRect.Top + cy.First)),
                   n * static_cast<size_t>(cy.Last - cy.First));
      return;
    }
    for (int64_t i = cy.First; i < cy.Last; ++i) {
      uint32_t* d = dst.ScanLine(static_cast<int32_t>(Dest.Top + i)) + x0;
      const uint32_t* s = src->ScanLine(static_cast<int32_t>(SourceRect.Top + i)) + sx0;
      RowOps::Combine(mode, d, s, n);
    }
    return;
  }

  // Stretching: gather each dest row's source pixels into a row buffer, then combine.
  std::vector<int32_t> cols(n);
  for (size_t i = 0; i < n; ++i) {
    cols[i] = static_cast<int32_t>(SourceRect.Left + Nearest(cx.First + int64_t(i), sw, dw));
  }
  std::vector<uint32_t> row(n);
  for (int64_t i = cy.First; i < cy.Last; ++i) {
    const uint32_t* s = src->ScanLine(static_cast<int32_t>(SourceRect.Top + Nearest(i, sh, dh)));
    for (size_t k = 0; k < n; ++k) row[k] = s[cols[k]];
    RowOps::Combine(mode, dst.ScanLine(static_cast<int32_t>(Dest.Top + i)) + x0, row.data(), n);
  }
}

void TCanvas::FillRect(const TRect& Area) {
  TBitmap& b = *FOwner;
  const TRect c = ClipToBitmap(Area.Left, Area.Top, Area.Right, Area.Bottom, b.Width(), b.Height());
  const uint32_t p = ColorToPixel(Brush.Color);
  for (int32_t y = c.Top; y < c.Bottom; ++y)
    RowOps::Fill(b.ScanLine(y) + c.Left, p, static_cast<size_t>(c.Width()));
}

void DrawMasked(TCanvas& Dest, int32_t X, int32_t Y, const TBitmap& Mask, const TBitmap& Image) {
  TBitmap& dst = Dest.Bitmap();
  const int32_t w = std::min(Mask.Width(), Image.Width());
  const int32_t h = std::min(Mask.Height(), Image.Height());
  const TRect c = ClipToBitmap(X, Y, int64_t{X} + w, int64_t{Y} + h, dst.Width(), dst.Height());
  const size_t n = static_cast<size_t>(c.Width());
  const int32_t sx = static_cast<int32_t>(int64_t{c.Left} - X);
  for (int32_t y = c.Top; y < c.Bottom; ++y) {
    const int32_t sy = static_cast<int32_t>(int64_t{y} - Y);
    RowOps::AndOr(dst.ScanLine(y) + c.Left, Mask.ScanLine(sy) + sx, Image.ScanLine(sy) + sx, n);
  }
}
