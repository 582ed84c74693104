// TBitmap storage: resizing, attaching and handing pixels over.
#include <algorithm>
#include <cstring>
#include <utility>

#include "graphics/Graphics.h"

void TBitmap::SetSize(int32_t Width, int32_t Height) {
  Width = std::max(Width, 0);
  Height = std::max(Height, 0);
  if (Width == FWidth && Height == FHeight && !FAttached) return;
  std::vector<uint32_t> pixels(static_cast<size_t>(Width) * static_cast<size_t>(Height), 0);
  const int32_t w = std::min(Width, FWidth);
  const int32_t h = std::min(Height, FHeight);
  for (int32_t y = 0; y < h && w > 0; ++y) {
    std::memcpy(pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(Width), ScanLine(y),
                static_cast<size_t>(w) * sizeof(uint32_t));
  }
  FPixels = std::move(pixels);
  FData = FPixels.data();
  FAttached = false;
  FWidth = Width;
  FHeight = Height;
  FStride = Width;
}

void TBitmap::Attach(uint32_t* Pixels, int32_t Width, int32_t Height, int32_t Stride) {
  FPixels.clear();
  FPixels.shrink_to_fit();
  FData = Pixels;
  FAttached = true;
  FWidth = std::max(Width, 0);
  FHeight = std::max(Height, 0);
  FStride = std::max(Stride, FWidth);
}

void TBitmap::Detach() {
  if (!FAttached) return;
  const int32_t w = FWidth, h = FHeight;
  std::vector<uint32_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h));
  for (int32_t y = 0; y < h; ++y)
    std::memcpy(pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(w), ScanLine(y),
                static_cast<size_t>(w) * sizeof(uint32_t));
  FPixels = std::move(pixels);
  FData = FPixels.data();
  FAttached = false;
  FStride = w;
}

void TBitmap::TakePixels(TBitmap& Other) {
  if (&Other == this) return;
  Other.Detach();
  FPixels = std::move(Other.FPixels);
  FData = FPixels.data();
  FAttached = false;
  FWidth = Other.FWidth;
  FHeight = Other.FHeight;
  FStride = Other.FStride;
  Other.FPixels.clear();
  Other.FData = nullptr;
  Other.FWidth = 0;
  Other.FHeight = 0;
  Other.FStride = 0;
}
