// The desktop service: the primary screen's rectangle and image through Xlib,
// or, where there is no X root to read (a Wayland session), SDL's idea of the
// primary display with a black image; in hack mode, the host's window.
#include <SDL.h>
#include <X11/Xlib.h>

#include "backends/linux/HostPicture.h"
#include "backends/linux/LinuxServices.h"
#include "backends/linux/SdlWindow.h"
#include "backends/linux/SharedCapture.h"
#include "graphics/Graphics.h"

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

bool TLinuxDesktop::ScreenRect(TRect& R) {
  if (FHostWindow != 0) {
    int32_t w = 0, h = 0;
    if (!HostWindowSize(FX.Get(), FHostWindow, w, h)) return false;
    R = Rect(0, 0, w, h);
    return true;
  }
  TScreenRect p = Primary();
  if (!FHavePrimary) return false;
  R = Rect(0, 0, p.W, p.H);
  return true;
}

bool TLinuxDesktop::CopyScreen(TBitmap& Dest) {
  if (Dest.Width() <= 0 || Dest.Height() <= 0) return false;
  if (FHostWindow != 0)
    return CaptureHostShotShared(FX.Get(), FHostWindow, Dest) ||
           CaptureHostPicture(FX.Get(), FHostWindow, Dest.ScanLine(0), Dest.Width(), Dest.Height(),
                              static_cast<size_t>(Dest.Stride()));
  TScreenRect p = Primary();
  TScreenRect r{p.X, p.Y, Dest.Width(), Dest.Height()};
  return CaptureRootShared(FX.Get(), r, Dest) ||
         CaptureRootRect(FX.Get(), r, Dest.ScanLine(0), static_cast<size_t>(Dest.Stride()));
}
