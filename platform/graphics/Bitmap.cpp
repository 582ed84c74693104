// TBitmap storage: resizing and handing pixels over.
#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/graphics/Graphics.h"

void TBitmap::SetSize(int32_t Width, int32_t Height) {
  Width = std::max(Width, 0);
  Height = std::max(Height, 0);
  if (Width == FWidth && Height == FHeight) return;
  // New pixels start at 0: going from 4x3 to 2x5 keeps the top left 2x3 and leaves rows 3 and 4
  // zero.
  std::vector<uint32_t> pixels(static_cast<size_t>(Width) * static_cast<size_t>(Height), 0);
  int32_t w = std::min(Width, FWidth);
  int32_t h = std::min(Height, FHeight);
  for (int32_t y = 0; y < h && w > 0; ++y) {
    std::memcpy(pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(Width),
                ScanLine(y), static_cast<size_t>(w) * sizeof(uint32_t));
  }
  // Replaced only now, because ScanLine above still reads the old pixels.
  FPixels = std::move(pixels);
  FWidth = Width;
  FHeight = Height;
}

void TBitmap::TakePixels(TBitmap& Other) {
  // Otherwise the clearing below would empty this bitmap.
  if (&Other == this) return;
  FPixels = std::move(Other.FPixels);
  FWidth = Other.FWidth;
  FHeight = Other.FHeight;
  Other.FPixels.clear();
  Other.FWidth = 0;
  Other.FHeight = 0;
}
