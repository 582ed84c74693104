// TBitmap storage: resizing, attaching and handing pixels over.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include "graphics/Graphics.h"

namespace {

// The release of the pixels Reallocate makes; the bitmap holds them as a raw
// pointer with its release, as it holds pixels handed over with Adopt.
void FreeBlock(uint32_t* Pixels) {
  std::free(Pixels);  // NOLINT(cppcoreguidelines-owning-memory)
}

}  // namespace

void TBitmap::Release() {
  if (FOwned != nullptr && FRelease != nullptr) FRelease(FOwned);
  FOwned = nullptr;
  FRelease = nullptr;
}

void TBitmap::Reallocate(int32_t Width, int32_t Height) {
  const size_t n = static_cast<size_t>(Width) * static_cast<size_t>(Height);
  // calloc, not a vector: memory fresh from the system is black already, and the
  // allocator knows it, so a large bitmap costs no pass before it is drawn in.
  uint32_t* pixels = nullptr;
  if (n > 0) {
    // Freed by FreeBlock, through FRelease.
    // NOLINTNEXTLINE(cppcoreguidelines-owning-memory)
    pixels = static_cast<uint32_t*>(std::calloc(n, sizeof(uint32_t)));
    if (pixels == nullptr) throw std::bad_alloc();
  }
  const int32_t w = std::min(Width, FWidth);
  const int32_t h = std::min(Height, FHeight);
  for (int32_t y = 0; y < h && w > 0; ++y) {
    std::memcpy(pixels + static_cast<size_t>(y) * static_cast<size_t>(Width), ScanLine(y),
                static_cast<size_t>(w) * sizeof(uint32_t));
  }
  Release();
  FOwned = pixels;
  FRelease = FreeBlock;
  FData = pixels;
  FAttached = false;
  FWidth = Width;
  FHeight = Height;
  FStride = Width;
}

void TBitmap::SetSize(int32_t Width, int32_t Height) {
  Width = std::max(Width, 0);
  Height = std::max(Height, 0);
  if (Width == FWidth && Height == FHeight && !FAttached) return;
  Reallocate(Width, Height);
}

void TBitmap::Attach(uint32_t* Pixels, int32_t Width, int32_t Height, int32_t Stride) {
  Release();
  FData = Pixels;
  FAttached = true;
  FWidth = std::max(Width, 0);
  FHeight = std::max(Height, 0);
  FStride = std::max(Stride, FWidth);
}

void TBitmap::Detach() {
  if (!FAttached) return;
  Reallocate(FWidth, FHeight);
}

void TBitmap::Adopt(uint32_t* Pixels, int32_t Width, int32_t Height, int32_t Stride,
                    TPixelRelease Release) {
  this->Release();
  FOwned = Pixels;
  FRelease = Release;
  FData = Pixels;
  FAttached = false;
  FWidth = std::max(Width, 0);
  FHeight = std::max(Height, 0);
  FStride = std::max(Stride, FWidth);
}

void TBitmap::TakePixels(TBitmap& Other) {
  if (&Other == this) return;
  Other.Detach();
  Release();
  FOwned = std::exchange(Other.FOwned, nullptr);
  FRelease = std::exchange(Other.FRelease, nullptr);
  FData = std::exchange(Other.FData, nullptr);
  FAttached = false;
  FWidth = std::exchange(Other.FWidth, 0);
  FHeight = std::exchange(Other.FHeight, 0);
  FStride = std::exchange(Other.FStride, 0);
}
