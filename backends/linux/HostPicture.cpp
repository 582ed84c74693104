#include "backends/linux/HostPicture.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <cstring>

#include "backends/linux/SharedCapture.h"
#include "graphics/Graphics.h"

namespace {

// One direction of PlaceScreenshot.
void Place(int32_t Shot, int32_t At, int32_t Size, int32_t& From, int32_t& Length, int32_t& To) {
  if (Size >= Shot) {
    From = 0;
    Length = Shot;
    To = (Size - Shot) / 2;
    return;
  }
  const int32_t first = std::max(At, 0), last = std::min(At + Size, Shot);
  From = first;
  Length = std::max(last - first, 0);
  To = first - At;
}

// XScreenSaver's screenshot of the screen under Window, if it left one.
Pixmap Screenshot(Display* Dpy, Window W) {
  const Atom prop = XInternAtom(Dpy, "_SCREENSAVER_SCREENSHOT", True);
  if (prop == None) return None;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  Pixmap p = None;
  if (XGetWindowProperty(Dpy, W, prop, 0, 1, False, XA_PIXMAP, &type, &format, &count, &after,
                         &data) == Success &&
      type == XA_PIXMAP && format == 32 && count == 1 && data != nullptr)
    p = static_cast<Pixmap>(reinterpret_cast<unsigned long*>(data)[0]);
  if (data != nullptr) XFree(data);
  return p;
}

// Rect of Source copied to (ToX, ToY) of Dest.
bool CopyPart(Display* Dpy, Drawable Source, const TScreenRect& Rect, int32_t ToX, int32_t ToY,
              uint32_t* Dest, size_t StrideWords) {
  if (Rect.W <= 0 || Rect.H <= 0) return false;
  return CaptureDrawableRect(Dpy, Source, Rect, Dest + static_cast<size_t>(ToY) * StrideWords + ToX,
                             StrideWords);
}

}  // namespace

TShotPlacement PlaceScreenshot(int32_t ShotW, int32_t ShotH, const TScreenRect& Window) {
  TShotPlacement p;
  Place(ShotW, Window.X, Window.W, p.From.X, p.From.W, p.ToX);
  Place(ShotH, Window.Y, Window.H, p.From.Y, p.From.H, p.ToY);
  if (p.From.W <= 0 || p.From.H <= 0) p = TShotPlacement{};
  return p;
}

bool HostWindowSize(Display* Dpy, unsigned long Window, int32_t& Width, int32_t& Height) {
  if (Dpy == nullptr) return false;
  XWindowAttributes a{};
  TXErrorTrap trap(Dpy);
  if (XGetWindowAttributes(Dpy, Window, &a) == 0 || trap.Hit()) return false;
  Width = a.width;
  Height = a.height;
  return true;
}

namespace {

// Where the host's window lies on the root, the root's size, and the host's
// screenshot with its size (None where it left none).
struct THostView {
  int X = 0, Y = 0;
  unsigned RootW = 0, RootH = 0;
  Pixmap Shot = None;
  unsigned ShotW = 0, ShotH = 0;
};

// False when the window is gone.
bool ViewHost(Display* Dpy, unsigned long Window, THostView& V) {
  const ::Window root = DefaultRootWindow(Dpy);
  {
    // The window may go at any moment with its host.
    TXErrorTrap trap(Dpy);
    ::Window child = None, r = None;
    XTranslateCoordinates(Dpy, Window, root, 0, 0, &V.X, &V.Y, &child);
    int gx = 0, gy = 0;
    unsigned border = 0, depth = 0;
    XGetGeometry(Dpy, root, &r, &gx, &gy, &V.RootW, &V.RootH, &border, &depth);
    if (trap.Hit()) return false;
  }
  {
    // So may the screenshot, which is its host's.
    TXErrorTrap trap(Dpy);
    V.Shot = Screenshot(Dpy, Window);
    ::Window r = None;
    int gx = 0, gy = 0;
    unsigned border = 0, depth = 0;
    if (V.Shot != None &&
        (!XGetGeometry(Dpy, V.Shot, &r, &gx, &gy, &V.ShotW, &V.ShotH, &border, &depth) ||
         trap.Hit()))
      V.Shot = None;
  }
  return true;
}

// Whether the screenshot fills all of a Width x Height window.
bool ShotFills(const TShotPlacement& P, int32_t Width, int32_t Height) {
  return P.ToX == 0 && P.ToY == 0 && P.From.W == Width && P.From.H == Height;
}

}  // namespace

bool CaptureHostPicture(Display* Dpy, unsigned long Window, uint32_t* Dest, int32_t Width,
                        int32_t Height, size_t StrideWords) {
  auto black = [&] {
    for (int32_t y = 0; y < Height; ++y)
      std::memset(Dest + static_cast<size_t>(y) * StrideWords, 0, static_cast<size_t>(Width) * 4);
  };
  THostView v;
  if (Dpy == nullptr || Width <= 0 || Height <= 0 || !ViewHost(Dpy, Window, v)) {
    black();
    return false;
  }
  const ::Window root = DefaultRootWindow(Dpy);
  const int32_t x = v.X, y = v.Y;
  const TScreenRect win{x, y, Width, Height};
  if (v.Shot != None) {
    const TShotPlacement p =
        PlaceScreenshot(static_cast<int32_t>(v.ShotW), static_cast<int32_t>(v.ShotH), win);
    // A shot over all of the window leaves nothing to blacken first (the
    // copy blackens what it cannot fill).
    if (!ShotFills(p, Width, Height)) black();
    if (CopyPart(Dpy, v.Shot, p.From, p.ToX, p.ToY, Dest, StrideWords)) return true;
  } else {
    black();
  }
  const bool covers = Window != root && x <= 0 && y <= 0 &&
                      x + Width >= static_cast<int32_t>(v.RootW) &&
                      y + Height >= static_cast<int32_t>(v.RootH);
  if (covers) return false;
  const int32_t left = std::max(x, 0), top = std::max(y, 0);
  const TScreenRect part{left, top, std::min(x + Width, static_cast<int32_t>(v.RootW)) - left,
                         std::min(y + Height, static_cast<int32_t>(v.RootH)) - top};
  return CopyPart(Dpy, root, part, left - x, top - y, Dest, StrideWords);
}

bool CaptureHostShotShared(Display* Dpy, unsigned long Window, TBitmap& Dest) {
  THostView v;
  if (Dpy == nullptr || Dest.Width() <= 0 || Dest.Height() <= 0 || !ViewHost(Dpy, Window, v) ||
      v.Shot == None)
    return false;
  const TShotPlacement p =
      PlaceScreenshot(static_cast<int32_t>(v.ShotW), static_cast<int32_t>(v.ShotH),
                      TScreenRect{v.X, v.Y, Dest.Width(), Dest.Height()});
  return ShotFills(p, Dest.Width(), Dest.Height()) &&
         CaptureDrawableShared(Dpy, v.Shot, p.From, Dest);
}
