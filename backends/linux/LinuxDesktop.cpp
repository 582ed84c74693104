// The desktop service: the primary screen's rectangle through Xlib, or SDL's
// idea of the primary display where the saver's window is on Wayland; its
// picture from the sources of DesktopPicture.h; in hack mode, the host's
// window and the picture for it.
#include <SDL.h>
#include <X11/Xlib.h>

#include <cstdlib>
#include <string_view>

#include "backends/linux/DesktopPicture.h"
#include "backends/linux/DesktopScale.h"
#include "backends/linux/HostPicture.h"
#include "backends/linux/LinuxServices.h"
#include "backends/linux/SdlWindow.h"
#include "backends/linux/SharedCapture.h"
#include "graphics/Graphics.h"

TScreenRect TLinuxDesktop::Primary() {
  if (FHavePrimary) return FPrimary;
  // The window is made before the screen is asked for: SDL has chosen its
  // driver by now, and on Wayland (XWayland beside it or not) the window
  // covers SDL's display.
  const char* driver = SDL_WasInit(SDL_INIT_VIDEO) != 0 ? SDL_GetCurrentVideoDriver() : nullptr;
  const bool wayland = driver != nullptr && std::string_view(driver) == "wayland";
  if (Display* d = wayland ? nullptr : FX.Get()) {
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
           CopyHostWindowPicture(FX.Get(), FHostWindow, Dest.ScanLine(0), Dest.Width(),
                                 Dest.Height(), static_cast<size_t>(Dest.Stride()));
  TScreenRect p = Primary();
  TScreenRect r{p.X, p.Y, Dest.Width(), Dest.Height()};
  // Straight into the bitmap where X shares memory and its root shows the
  // desktop; else from the first source that gives a picture.
  Display* d = FX.Get();
  if (d != nullptr && !IsXWayland(d) && CaptureRootShared(d, r, Dest)) return true;
  return CopyScreenPicture(d, r, Dest.ScanLine(0), static_cast<size_t>(Dest.Stride()));
}

void TLinuxDesktop::SettleCopy(TBitmap& Copy) {
  // Shown by now, or shown some other way: the server need not hold it.
  LetGoOfKeptCapture();
  MoveCaptureToHugePages(Copy);
}

int32_t TLinuxDesktop::DesktopScale() {
  Display* d = FX.Get();
  // A preview shows the whole screen in little: the game at its own size is
  // large enough there.
  if (FHostWindow != 0 && IsPreviewWindow(d, FHostWindow)) return 1;
  return X11DesktopScale(std::getenv("GDK_SCALE"),
                         d != nullptr ? XResourceManagerString(d) : nullptr);
}
