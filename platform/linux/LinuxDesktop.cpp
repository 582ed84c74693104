// The desktop service: the primary screen's rectangle and image through Xlib,
// or, where there is no X root to read (a Wayland session), SDL's idea of the
// primary display with a black image.
#include <SDL.h>
#include <X11/Xlib.h>

#include "platform/graphics/Graphics.h"
#include "platform/linux/LinuxServices.h"
#include "platform/linux/SdlSaverWindow.h"

TScreenRect TLinuxDesktop::Primary() {
  if (FHavePrimary) return FPrimary;
  if (Display* d = FX.Get()) {
    FPrimary = PrimaryScreenRect(d);
    FHavePrimary = true;
  } else if (InitSdlVideo()) {
    SDL_Rect r;
    if (SDL_GetDisplayBounds(0, &r) == 0) {
      FPrimary = {r.x, r.y, r.w, r.h};
      FHavePrimary = true;
    }
  }
  if (FHavePrimary) FApp.SetScreenOrigin(FPrimary.X, FPrimary.Y);
  return FPrimary;
}

THandle TLinuxDesktop::GetDesktopWindow() {
  Display* d = FX.Get();
  // Without X the handle only has to differ from "none".
  return d != nullptr ? static_cast<THandle>(DefaultRootWindow(d)) : 1;
}

bool TLinuxDesktop::GetWindowRect(THandle, TRect& R) {
  TScreenRect p = Primary();
  if (!FHavePrimary) return false;
  R = Rect(0, 0, p.W, p.H);
  return true;
}

bool TLinuxDesktop::CopyWindowImage(THandle, TBitmap& Dest, int32_t Width, int32_t Height) {
  if (Width > Dest.Width()) Width = Dest.Width();
  if (Height > Dest.Height()) Height = Dest.Height();
  if (Width <= 0 || Height <= 0) return false;
  TScreenRect p = Primary();
  TScreenRect r{p.X, p.Y, Width, Height};
  const size_t stride = Height > 1 ? static_cast<size_t>(Dest.ScanLine(1) - Dest.ScanLine(0))
                                   : static_cast<size_t>(Width);
  return CaptureRootRect(FX.Get(), r, Dest.ScanLine(0), stride);
}
