// Box-filter scaling down, one direction at a time. In units of 1/DestLen of
// a source pixel, dest pixel i covers [i * SrcLen, (i + 1) * SrcLen) and
// source pixel j covers [j * DestLen, (j + 1) * DestLen), so every weight is
// a whole number and each dest pixel's weights add up to SrcLen.
#include "graphics/Shrink.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// The source pixels under each dest pixel and how much of each: Weights of
// dest pixel i are at Start[i] .. Start[i + 1], beginning with source pixel
// First[i].
struct TAxis {
  std::vector<int32_t> First, Start;
  std::vector<uint32_t> Weights;
};

TAxis Axis(int32_t Src, int32_t Dest) {
  TAxis a;
  for (int64_t i = 0; i < Dest; ++i) {
    const int64_t lo = i * Src, hi = (i + 1) * Src;
    const int64_t j0 = lo / Dest;
    a.First.push_back(static_cast<int32_t>(j0));
    a.Start.push_back(static_cast<int32_t>(a.Weights.size()));
    for (int64_t j = j0; j * Dest < hi; ++j) {
      const int64_t w = std::min(hi, (j + 1) * Dest) - std::max(lo, j * Dest);
      a.Weights.push_back(static_cast<uint32_t>(w));
    }
  }
  a.Start.push_back(static_cast<int32_t>(a.Weights.size()));
  return a;
}

}  // namespace

TRect FitInside(int32_t SourceW, int32_t SourceH, int32_t Width, int32_t Height) {
  if (SourceW <= 0 || SourceH <= 0 || Width <= 0 || Height <= 0) return TRect{};
  int64_t w = Width, h = Height;
  // Whichever direction is tighter is filled; the other keeps the proportion.
  if (int64_t{Width} * SourceH <= int64_t{Height} * SourceW)
    h = std::max<int64_t>(1, (int64_t{SourceH} * Width * 2 + SourceW) / (2 * int64_t{SourceW}));
  else
    w = std::max<int64_t>(1, (int64_t{SourceW} * Height * 2 + SourceH) / (2 * int64_t{SourceH}));
  const int32_t x = static_cast<int32_t>((Width - w) / 2),
                y = static_cast<int32_t>((Height - h) / 2);
  return Rect(x, y, x + static_cast<int32_t>(w), y + static_cast<int32_t>(h));
}

void DrawShrunk(TBitmap& Dest, const TRect& Area, const TBitmap& Source) {
  const int32_t dw = Area.Width(), dh = Area.Height();
  const int32_t sw = Source.Width(), sh = Source.Height();
  if (dw <= 0 || dh <= 0 || dw > sw || dh > sh) return;
  const TAxis ax = Axis(sw, dw), ay = Axis(sh, dh);
  // One source row spread across: three channels per dest column, each at
  // most 255 * sw. Then rows weighted down into the dest row.
  std::vector<uint32_t> across(static_cast<size_t>(dw) * 3);
  std::vector<uint64_t> down(static_cast<size_t>(dw) * 3);
  const uint64_t total = uint64_t(sw) * uint64_t(sh);
  for (int32_t i = 0; i < dh; ++i) {
    std::fill(down.begin(), down.end(), 0);
    for (int32_t k = ay.Start[i]; k < ay.Start[i + 1]; ++k) {
      const uint32_t* s = Source.ScanLine(ay.First[i] + (k - ay.Start[i]));
      for (int32_t c = 0; c < dw; ++c) {
        uint32_t r = 0, g = 0, b = 0;
        for (int32_t m = ax.Start[c]; m < ax.Start[c + 1]; ++m) {
          const uint32_t p = s[ax.First[c] + (m - ax.Start[c])], w = ax.Weights[m];
          r += (p >> 16 & 0xFF) * w;
          g += (p >> 8 & 0xFF) * w;
          b += (p & 0xFF) * w;
        }
        across[3 * c] = r;
        across[3 * c + 1] = g;
        across[3 * c + 2] = b;
      }
      const uint64_t wy = ay.Weights[k];
      for (size_t n = 0; n < down.size(); ++n) down[n] += across[n] * wy;
    }
    const int32_t y = Area.Top + i;
    if (y < 0 || y >= Dest.Height()) continue;
    uint32_t* d = Dest.ScanLine(y);
    for (int32_t c = 0; c < dw; ++c) {
      const int32_t x = Area.Left + c;
      if (x < 0 || x >= Dest.Width()) continue;
      auto mean = [&](size_t n) { return static_cast<uint32_t>((down[n] + total / 2) / total); };
      d[x] = mean(3 * size_t(c)) << 16 | mean(3 * size_t(c) + 1) << 8 | mean(3 * size_t(c) + 2);
    }
  }
}
