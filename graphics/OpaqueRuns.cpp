// Finding and drawing the opaque runs of masked images.
#include "graphics/OpaqueRuns.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

TOpaqueRuns TOpaqueRuns::Of(const TBitmap& Mask, const TBitmap& Image) {
  TOpaqueRuns r;
  if (Mask.Width() != Image.Width() || Mask.Height() != Image.Height()) return r;
  const int32_t w = Mask.Width(), h = Mask.Height();
  r.RowStart.reserve(size_t(h) + 1);
  for (int32_t y = 0; y < h; ++y) {
    r.RowStart.push_back(int32_t(r.Runs.size()));
    const uint32_t* m = Mask.ScanLine(y);
    const uint32_t* im = Image.ScanLine(y);
    int32_t x = 0;
    while (x < w) {
      if (m[x] == 0x00FFFFFF && im[x] == 0) {
        ++x;
        continue;
      }
      if (m[x] != 0) return TOpaqueRuns{};
      const int32_t start = x;
      while (x < w && m[x] == 0) ++x;
      r.Runs.push_back({start, x - start});
    }
  }
  r.RowStart.push_back(int32_t(r.Runs.size()));
  r.Valid = true;
  return r;
}

void DrawOpaqueRuns(TCanvas& Dest, int32_t X, int32_t Y, const TBitmap& Image,
                    const TOpaqueRuns& Runs) {
  DrawOpaqueRunRows(Dest.Bitmap(), X, Y, Image, Runs, INT32_MIN, INT32_MAX);
}

void DrawOpaqueRunRows(TBitmap& Dest, int32_t X, int32_t Y, const TBitmap& Image,
                       const TOpaqueRuns& Runs, int32_t Top, int32_t Bottom) {
  const TRect c = ClipToBitmap(X, Y, int64_t{X} + Image.Width(), int64_t{Y} + Image.Height(),
                               Dest.Width(), Dest.Height());
  const int32_t y0 = std::max(c.Top, Top), y1 = std::min(c.Bottom, Bottom);
  if (y1 <= y0) return;
  // Clip bounds in image columns.
  const int32_t cl = int32_t(int64_t{c.Left} - X), cr = int32_t(int64_t{c.Right} - X);
  // In locals, as each copy may write anywhere for all the compiler knows: nothing is
  // reloaded from the bitmaps or the runs on the way.
  const int32_t* rowStart = Runs.RowStart.data();
  const TOpaqueRun* runs = Runs.Runs.data();
  const size_t dStride = size_t(Dest.Stride()), sStride = size_t(Image.Stride());
  const int64_t dx = X;  // dest column of image column 0 (may be negative)
  uint32_t* d = Dest.ScanLine(y0);
  const uint32_t* s = Image.ScanLine(y0 - Y);
  for (int32_t sy = y0 - Y; sy < y1 - Y; ++sy, d += dStride, s += sStride) {
    for (int32_t k = rowStart[sy], end = rowStart[sy + 1]; k < end; ++k) {
      const int32_t a = std::max(runs[k].Start, cl);
      const int32_t e = std::min(runs[k].Start + runs[k].Length, cr);
      if (e > a) std::memcpy(d + (dx + a), s + a, size_t(e - a) * sizeof(uint32_t));
    }
  }
}
