// Keeping the changed rectangles few: a new one is merged with the first one where a single
// box costs no more than two, and the merged box is tried against the others again.
#include "platform/graphics/DirtyRects.h"

#include <algorithm>

namespace {

int64_t AreaOf(const TRect& r) {
  return int64_t{r.Width()} * r.Height();
}

TRect Union(const TRect& a, const TRect& b) {
  return Rect(std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
              std::max(a.Bottom, b.Bottom));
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
  for (size_t i = 0; i < FRects.size();) {
    const TRect u = Union(FRects[i], r);
    if (AreaOf(u) > AreaOf(FRects[i]) + AreaOf(r) + RectCost) {
      ++i;
      continue;
    }
    // Take the old one out and try the grown box against the rest, from the start: it may
    // now reach rectangles it did not before.
    FRects[i] = FRects.back();
    FRects.pop_back();
    r = u;
    i = 0;
  }
  FRects.push_back(r);
}

void TDirtyRects::Add(const TDirtyRects& Other) {
  for (const TRect& r : Other.FRects) Add(r);
}

int64_t TDirtyRects::Area() const {
  int64_t a = 0;
  for (const TRect& r : FRects) a += AreaOf(r);
  return a;
}
