/*
 * Fills the caller's pixel buffer from a fixed list of sources, stopping at the first that reports
 * success. Both copy functions share the same tail, wallpaper and then black, so with a positive
 * size a false result still leaves black pixels in the buffer.
 */
#include "backends/linux/DesktopPicture.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <cstdlib>
#include <cstring>
#include <string_view>

#include "backends/linux/GrimCapture.h"
#include "backends/linux/HostPicture.h"
#include "backends/linux/Wallpaper.h"

namespace {

bool InWaylandSession() {
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return w != nullptr && *w != '\0';
}

void Black(uint32_t* Dest, int32_t Width, int32_t Height, size_t StrideWords) {
  // Cleared row by row because a row may be longer than the picture: with Width 3 and StrideWords
  // 4, row 1 starts at word 4 and word 3 keeps its value.
  for (int32_t y = 0; y < Height; ++y)
    std::memset(Dest + static_cast<size_t>(y) * StrideWords, 0, static_cast<size_t>(Width) * 4);
}

}  // namespace

bool IsXWayland(Display* Dpy) {
  if (Dpy == nullptr) return false;
  int ev = 0, err = 0;
  if (!XRRQueryExtension(Dpy, &ev, &err)) return false;
  XRRScreenResources* res = XRRGetScreenResourcesCurrent(Dpy, DefaultRootWindow(Dpy));
  if (res == nullptr) return false;
  bool xwayland = false;
  for (int i = 0; i < res->noutput && !xwayland; ++i) {
    XRROutputInfo* oi = XRRGetOutputInfo(Dpy, res, res->outputs[i]);
    if (oi == nullptr) continue;
    // The name is compared by prefix, so XWAYLAND0 matches; the loop ends at the first match,
    // after oi is freed.
    xwayland = std::string_view(oi->name, static_cast<size_t>(oi->nameLen)).starts_with("XWAYLAND");
    XRRFreeOutputInfo(oi);
  }
  XRRFreeScreenResources(res);
  return xwayland;
}

bool CopyScreenPicture(Display* Dpy, const TScreenRect& Rect, uint32_t* Dest, size_t StrideWords) {
  // Must come before Black, where a negative width cast to size_t would become a huge byte count.
  if (Rect.W <= 0 || Rect.H <= 0) return false;
  // A null Dpy skips only this source; the later ones need no X connection.
  if (Dpy != nullptr && !IsXWayland(Dpy) && CaptureRootRect(Dpy, Rect, Dest, StrideWords))
    return true;
  if (InWaylandSession() && CaptureWithGrim(Rect, Dest, Rect.W, Rect.H, StrideWords)) return true;
  if (CopyWallpaper(Dest, Rect.W, Rect.H, StrideWords)) return true;
  Black(Dest, Rect.W, Rect.H, StrideWords);
  return false;
}

bool CopyHostWindowPicture(Display* Dpy, unsigned long Window, uint32_t* Dest, int32_t Width,
                           int32_t Height, size_t StrideWords) {
  if (Width <= 0 || Height <= 0) return false;
  if (CaptureHostPicture(Dpy, Window, Dest, Width, Height, StrideWords, !IsXWayland(Dpy)))
    return true;
  if (CopyWallpaper(Dest, Width, Height, StrideWords)) return true;
  Black(Dest, Width, Height, StrideWords);
  return false;
}
