// Keeping the changed rectangles few: a new one is merged with the first one where a single
// box costs no more than two, and the merged box is tried against the others again. So no
// two rectangles of a set would merge.
#include "graphics/DirtyRects.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

int64_t AreaOf(const TRect& r) {
  return int64_t{r.Width()} * r.Height();
}

TRect Union(const TRect& a, const TRect& b) {
  return Rect(std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
              std::max(a.Bottom, b.Bottom));
}

// The index of the first of Rects that R merges with, or their count when none does. The
// loop runs over every rectangle for every one added, so it is kept to plain locals.
size_t FirstToMerge(const std::vector<TRect>& Rects, const TRect& R) {
  const TRect* rects = Rects.data();
  const size_t n = Rects.size();
  const int32_t l = R.Left, t = R.Top, rt = R.Right, b = R.Bottom;
  const int64_t budget = AreaOf(R) + TDirtyRects::RectCost;
  for (size_t i = 0; i < n; ++i) {
    const TRect& o = rects[i];
    const int64_t w = std::max(o.Right, rt) - std::min(o.Left, l);
    const int64_t h = std::max(o.Bottom, b) - std::min(o.Top, t);
    if (w * h <= AreaOf(o) + budget) return i;
  }
  return n;
}

// Whether o and the rectangle (L, T, Rt, B) merge, on a bitmap of at most MaxBitmapSide a
// side: there every area, and an area plus another and RectCost, fits in 32 bits.
inline bool MergesSmall(const TRect& o, int32_t L, int32_t T, int32_t Rt, int32_t B,
                        int32_t Budget) {
  const int32_t w = std::max(o.Right, Rt) - std::min(o.Left, L);
  const int32_t h = std::max(o.Bottom, B) - std::min(o.Top, T);
  return w * h <= (o.Right - o.Left) * (o.Bottom - o.Top) + Budget;
}

// FirstToMerge on such a bitmap: a block of rectangles is tested at a time, with no branch
// inside the block, so that the vectoriser takes it; only a block with a hit is looked
// through one by one.
[[gnu::always_inline]] inline size_t FirstToMergeBlocks(const std::vector<TRect>& Rects,
                                                        const TRect& R) {
  constexpr size_t Block = 8;
  const TRect* rects = Rects.data();
  const size_t n = Rects.size();
  const int32_t l = R.Left, t = R.Top, rt = R.Right, b = R.Bottom;
  const int32_t budget = R.Width() * R.Height() + int32_t{TDirtyRects::RectCost};
  size_t i = 0;
  for (; i + Block <= n; i += Block) {
    int32_t any = 0;
#pragma omp simd reduction(| : any)
    for (size_t k = 0; k < Block; ++k)
      any |= int32_t{MergesSmall(rects[i + k], l, t, rt, b, budget)};
    if (any != 0) break;
  }
  for (; i < n; ++i)
    if (MergesSmall(rects[i], l, t, rt, b, budget)) return i;
  return n;
}

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
// The same for CPUs with AVX2, whose 32-bit multiplies and minimum and maximum the baseline
// instruction set lacks, eight rectangles at a time.
[[gnu::target("avx2")]] size_t FirstToMergeSmallAvx2(const std::vector<TRect>& Rects,
                                                     const TRect& R) {
  return FirstToMergeBlocks(Rects, R);
}
#endif

size_t FirstToMergeSmall(const std::vector<TRect>& Rects, const TRect& R) {
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (avx2) return FirstToMergeSmallAvx2(Rects, R);
#endif
  return FirstToMergeBlocks(Rects, R);
}

}  // namespace

void TDirtyRects::SetBounds(int32_t Width, int32_t Height) {
  FWidth = std::max(Width, 0);
  FHeight = std::max(Height, 0);
  FRects.clear();
}

void TDirtyRects::Add(int64_t Left, int64_t Top, int64_t Right, int64_t Bottom) {
  TRect r = ClipToBitmap(Left, Top, Right, Bottom, FWidth, FHeight);
  if (r.IsEmpty()) return;
  // Take the old one out and try the grown box against the rest, from the start: it may
  // now reach rectangles it did not before.
  const bool small = FWidth <= MaxBitmapSide && FHeight <= MaxBitmapSide;
  auto first = [&] { return small ? FirstToMergeSmall(FRects, r) : FirstToMerge(FRects, r); };
  for (size_t i = first(); i < FRects.size(); i = first()) {
    r = Union(FRects[i], r);
    FRects[i] = FRects.back();
    FRects.pop_back();
  }
  FRects.push_back(r);
}

void TDirtyRects::Add(const TDirtyRects& Other) {
  // No two rectangles of a set would merge, so into an empty one of the same size the other's
  // come as they stand.
  if (FRects.empty() && Other.FWidth == FWidth && Other.FHeight == FHeight) {
    FRects = Other.FRects;
    return;
  }
  for (const TRect& r : Other.FRects) Add(r);
}

int64_t TDirtyRects::Area() const {
  int64_t a = 0;
  for (const TRect& r : FRects) a += AreaOf(r);
  return a;
}
