// The headless desktop: a given image stands in for the screen.
#include "backends/headless/Headless.h"
#include "graphics/Graphics.h"

THeadlessDesktop::THeadlessDesktop() = default;
THeadlessDesktop::~THeadlessDesktop() = default;

void THeadlessDesktop::SetImage(const TBitmap& AImage) {
  Image = std::make_unique<TBitmap>(AImage.Width(), AImage.Height());
  Image->Canvas().Draw(0, 0, AImage);
  ScreenW = AImage.Width();
  ScreenH = AImage.Height();
  HasScreen = true;
}

bool THeadlessDesktop::ScreenRect(TRect& Rect) {
  if (!HasScreen) return false;
  Rect = ::Rect(0, 0, ScreenW, ScreenH);
  return true;
}

bool THeadlessDesktop::CopyScreen(TBitmap& Dest) {
  ++Copies;
  // Like a blit from a screen, what the image does not cover reads black.
  Dest.Canvas().Brush.Color = clBlack;
  Dest.Canvas().FillRect(Rect(0, 0, Dest.Width(), Dest.Height()));
  if (!HasScreen || !Image) return false;
  Dest.Canvas().CopyMode = SRCCOPY;
  Dest.Canvas().Draw(0, 0, *Image);
  return true;
}
