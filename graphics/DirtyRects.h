// The parts of a bitmap that changed, as few rectangles: the frame restores and presents
// these instead of the whole screen.
#pragma once

#include <cstdint>
#include <vector>

#include "graphics/Graphics.h"

class TDirtyRects {
 public:
  // What one more rectangle costs beside its pixels (a call, a put to the display, the
  // rows' set-up), in pixels: two rectangles are merged into one when the one box costs
  // no more than the two.
  static constexpr int64_t RectCost = 1024;

  // The bitmap's size; every rectangle added is clipped to it.
  void SetBounds(int32_t Width, int32_t Height);
  int32_t Width() const { return FWidth; }
  int32_t Height() const { return FHeight; }

  // Adds [Left, Right) x [Top, Bottom), clipped; nothing when that is empty. A rectangle
  // that overlaps or nearly touches one already there may be merged with it.
  void Add(int64_t Left, int64_t Top, int64_t Right, int64_t Bottom);
  void Add(const TRect& R) { Add(R.Left, R.Top, R.Right, R.Bottom); }
  void Add(const TDirtyRects& Other);
  // The whole bitmap.
  void AddAll() { Add(0, 0, FWidth, FHeight); }
  void Clear() { FRects.clear(); }

  const std::vector<TRect>& Rects() const { return FRects; }
  bool Empty() const { return FRects.empty(); }
  // Pixels covered, counting overlaps once per rectangle.
  int64_t Area() const;

 private:
  int32_t FWidth = 0, FHeight = 0;
  std::vector<TRect> FRects;
};
