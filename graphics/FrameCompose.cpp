// Composing a dirty frame band by band.
#include "graphics/FrameCompose.h"

#include <algorithm>
#include <cstring>
#include <utility>

void TFrameCompose::Begin(TBitmap& Dest, const TBitmap& Source, const std::vector<TRect>& Rects) {
  FDest = &Dest;
  FSource = &Source;
  FQueued.clear();
  FRects.clear();
  // Restoring a bitmap from itself leaves it as it is.
  if (&Dest == &Source) return;
  const int32_t w = std::min(Dest.Width(), Source.Width());
  const int32_t h = std::min(Dest.Height(), Source.Height());
  for (const TRect& r : Rects) {
    const TRect c = ClipToBitmap(r.Left, r.Top, r.Right, r.Bottom, w, h);
    if (!c.IsEmpty()) FRects.push_back(c);
  }
}

void TFrameCompose::Draw(int32_t X, int32_t Y, const TBitmap& Image, const TOpaqueRuns& Runs) {
  const TRect c = ClipToBitmap(X, Y, int64_t{X} + Image.Width(), int64_t{Y} + Image.Height(),
                               FDest->Width(), FDest->Height());
  if (!c.IsEmpty()) FQueued.push_back({X, Y, &Image, &Runs, c.Top, c.Bottom});
}

void TFrameCompose::Flush() {
  Run();
}

void TFrameCompose::Finish() {
  Run();
  FDest = nullptr;
  FSource = nullptr;
}

namespace {

// Bands.Start and Bands.Items for Count things, thing i on rows RowsOf(i).first ..
// RowsOf(i).second - 1 (not empty), of a bitmap of Bands bands.
template <typename TBands, typename TRowsOf>
void Bucket(TBands& Bands, size_t Count, TRowsOf RowsOf, int32_t BandCount) {
  constexpr int32_t n = TFrameCompose::BandRows;
  std::vector<uint32_t>& start = Bands.Start;
  start.assign(size_t(BandCount) + 1, 0);
  for (size_t i = 0; i < Count; ++i) {
    const auto [top, bottom] = RowsOf(i);
    for (int32_t b = top / n; b <= (bottom - 1) / n; ++b) ++start[size_t(b)];
  }
  for (size_t b = 1; b < start.size(); ++b) start[b] += start[b - 1];
  Bands.Items.resize(start.back());
  // Filled from the back, so that each band's end moves down to its start.
  for (size_t i = Count; i-- > 0;) {
    const auto [top, bottom] = RowsOf(i);
    for (int32_t b = (bottom - 1) / n; b >= top / n; --b)
      Bands.Items[--start[size_t(b)]] = uint32_t(i);
  }
}

}  // namespace

// Rect's part of rows Top .. Bottom - 1, from the top down, which the prefetcher follows; in
// locals, which the copies would otherwise make the compiler reload.
void TFrameCompose::RestoreRows(const TRect& Rect, int32_t Top, int32_t Bottom) {
  const int32_t y0 = std::max(Top, Rect.Top), y1 = std::min(Bottom, Rect.Bottom);
  if (y1 <= y0) return;
  const size_t dStride = size_t(FDest->Stride()), sStride = size_t(FSource->Stride());
  const size_t bytes = size_t(Rect.Width()) * sizeof(uint32_t);
  uint32_t* d = FDest->ScanLine(y0) + Rect.Left;
  const uint32_t* s = FSource->ScanLine(y0) + Rect.Left;
  for (int32_t y = y0; y < y1; ++y, d += dStride, s += sStride) std::memcpy(d, s, bytes);
}

void TFrameCompose::Run() {
  if (FDest == nullptr) return;
  const int32_t h = FDest->Height();
  const int32_t bands = (h + BandRows - 1) / BandRows;
  Bucket(
      FRectBands, FRects.size(),
      [this](size_t i) { return std::pair(FRects[i].Top, FRects[i].Bottom); }, bands);
  Bucket(
      FDrawBands, FQueued.size(),
      [this](size_t i) { return std::pair(FQueued[i].Top, FQueued[i].Bottom); }, bands);
  for (int32_t b = 0; b < bands; ++b) {
    const int32_t top = b * BandRows, bottom = std::min(h, top + BandRows);
    for (uint32_t k = FRectBands.Start[size_t(b)]; k < FRectBands.Start[size_t(b) + 1]; ++k)
      RestoreRows(FRects[FRectBands.Items[k]], top, bottom);
    for (uint32_t k = FDrawBands.Start[size_t(b)]; k < FDrawBands.Start[size_t(b) + 1]; ++k) {
      const TQueued& q = FQueued[FDrawBands.Items[k]];
      DrawOpaqueRunRows(*FDest, q.X, q.Y, *q.Image, *q.Runs, std::max(top, q.Top),
                        std::min(bottom, q.Bottom));
    }
  }
  FRects.clear();
  FQueued.clear();
}
