// The headless desktop: a given image stands in for the screen.
#include <algorithm>
#include <cstring>

#include "platform/graphics/Graphics.h"
#include "platform/headless/Headless.h"

// Defined here, where TBitmap is complete, as Image's unique_ptr needs to delete it.
THeadlessDesktop::THeadlessDesktop() = default;
THeadlessDesktop::~THeadlessDesktop() = default;

void THeadlessDesktop::SetImage(const TBitmap& AImage) {
  Image = std::make_unique<TBitmap>();
  Image->SetSize(AImage.Width(), AImage.Height());
  // The pixels are copied, so the caller may change or free AImage afterwards.
  for (int32_t y = 0; y < AImage.Height(); ++y)
    std::memcpy(Image->ScanLine(y), AImage.ScanLine(y),
                static_cast<size_t>(AImage.Width()) * sizeof(uint32_t));
  // The window takes the image's size, so a 640x480 image gives the rectangle 0, 0, 640, 480.
  RectLeft = 0;
  RectTop = 0;
  RectRight = AImage.Width();
  RectBottom = AImage.Height();
}

bool THeadlessDesktop::GetWindowRect(THandle Wnd, TRect& Rect) {
  if (Wnd != Handle) return false;
  // The parameter hides the function of the same name, hence the "::".
  Rect = ::Rect(RectLeft, RectTop, RectRight, RectBottom);
  return true;
}

bool THeadlessDesktop::CopyWindowImage(THandle Wnd, TBitmap& Dest, int32_t Width, int32_t Height) {
  if (Wnd != Handle) return false;
  ++Copies;
  // Like a blit from a screen, what lies outside the image reads black.
  int32_t w = std::min(Width, Dest.Width());
  // Limited to Dest's own size, so a larger request cannot write past its rows.
  int32_t h = std::min(Height, Dest.Height());
  for (int32_t y = 0; y < h; ++y) {
    uint32_t* row = Dest.ScanLine(y);
    for (int32_t x = 0; x < w; ++x) {
      // Before SetImage there is no image, and the whole area is filled with 0.
      bool inside = Image && x < Image->Width() && y < Image->Height();
      row[x] = inside ? Image->ScanLine(y)[x] : 0;
    }
  }
  return true;
}
