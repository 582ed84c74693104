// Composing a dirty frame band by band.
#include "graphics/FrameCompose.h"

#include <algorithm>

#include "graphics/RowOps.h"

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

// Sweeps down the rectangles' edges, keeping those that cover the rows between two edges in
// FActive by their left edge, and notes the union of their columns for those rows.
void TFrameCompose::MakeSlabs() {
  FSlabs.clear();
  FSpans.clear();
  FEdges.clear();
  for (const TRect& r : FRects) {
    FEdges.push_back(r.Top);
    FEdges.push_back(r.Bottom);
  }
  std::sort(FEdges.begin(), FEdges.end());
  FEdges.erase(std::unique(FEdges.begin(), FEdges.end()), FEdges.end());
  std::sort(FRects.begin(), FRects.end(),
            [](const TRect& a, const TRect& b) { return a.Top < b.Top; });
  FActive.clear();
  size_t next = 0;
  for (size_t e = 0; e + 1 < FEdges.size(); ++e) {
    const int32_t top = FEdges[e], bottom = FEdges[e + 1];
    std::erase_if(FActive, [top](const TRect& r) { return r.Bottom <= top; });
    for (; next < FRects.size() && FRects[next].Top == top; ++next) {
      const TRect& r = FRects[next];
      auto at = std::upper_bound(FActive.begin(), FActive.end(), r.Left,
                                 [](int32_t left, const TRect& a) { return left < a.Left; });
      FActive.insert(at, r);
    }
    if (FActive.empty()) continue;
    const size_t first = FSpans.size();
    for (const TRect& r : FActive) {
      if (FSpans.size() > first && r.Left <= FSpans.back().Right)
        FSpans.back().Right = std::max(FSpans.back().Right, r.Right);
      else
        FSpans.push_back({r.Left, r.Right});
    }
    FSlabs.push_back({top, bottom, first, FSpans.size()});
  }
}

// Each queued drawing's index under every band it touches, in the order queued: FBandItems
// [FBandStart[b] .. FBandStart[b + 1]) for band b.
void TFrameCompose::Bucket(int32_t Bands) {
  FBandStart.assign(size_t(Bands) + 1, 0);
  for (const TQueued& q : FQueued)
    for (int32_t b = q.Top / BandRows; b <= (q.Bottom - 1) / BandRows; ++b) ++FBandStart[size_t(b)];
  for (size_t b = 1; b < FBandStart.size(); ++b) FBandStart[b] += FBandStart[b - 1];
  FBandItems.resize(FBandStart.back());
  // Filled from the back, so that each band's count ends as its start.
  for (size_t i = FQueued.size(); i-- > 0;) {
    const TQueued& q = FQueued[i];
    for (int32_t b = (q.Bottom - 1) / BandRows; b >= q.Top / BandRows; --b)
      FBandItems[--FBandStart[size_t(b)]] = uint32_t(i);
  }
}

// Restores rows Top .. Bottom - 1, row after row; Slab is the first slab that may reach
// them, and moves on as the bands go down.
void TFrameCompose::RestoreRows(size_t& Slab, int32_t Top, int32_t Bottom) {
  while (Slab < FSlabs.size() && FSlabs[Slab].Bottom <= Top) ++Slab;
  for (size_t s = Slab; s < FSlabs.size() && FSlabs[s].Top < Bottom; ++s) {
    const TSlab& slab = FSlabs[s];
    for (int32_t y = std::max(Top, slab.Top); y < std::min(Bottom, slab.Bottom); ++y) {
      uint32_t* d = FDest->ScanLine(y);
      const uint32_t* src = FSource->ScanLine(y);
      for (size_t k = slab.First; k < slab.Last; ++k) {
        const TSpan& span = FSpans[k];
        RowOps::Copy(d + span.Left, src + span.Left, size_t(span.Right - span.Left));
      }
    }
  }
}

void TFrameCompose::Run() {
  if (FDest == nullptr) return;
  MakeSlabs();
  const int32_t h = FDest->Height();
  const int32_t bands = (h + BandRows - 1) / BandRows;
  Bucket(bands);
  size_t slab = 0;
  for (int32_t b = 0; b < bands; ++b) {
    const int32_t top = b * BandRows, bottom = std::min(h, top + BandRows);
    RestoreRows(slab, top, bottom);
    for (uint32_t k = FBandStart[size_t(b)]; k < FBandStart[size_t(b) + 1]; ++k) {
      const TQueued& q = FQueued[FBandItems[k]];
      DrawOpaqueRunRows(*FDest, q.X, q.Y, *q.Image, *q.Runs, std::max(top, q.Top),
                        std::min(bottom, q.Bottom));
    }
  }
  FRects.clear();
  FQueued.clear();
}
