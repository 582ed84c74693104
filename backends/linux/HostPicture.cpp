/*
 * Fills a pixel buffer with the picture that belongs in a window, read from a screenshot pixmap or
 * the root window through Xlib. ViewHost first gathers the window's place, the root's size and the
 * screenshot under error traps. CaptureHostPicture then tries its sources in turn over a blackened
 * buffer, while CaptureHostShotShared accepts only a screenshot that fills the window exactly.
 * Both rely on PlaceScreenshot for the geometry and on IsPreview to tell a miniature from a
 * full-size window.
 */
#include "backends/linux/HostPicture.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <cstring>

#include "backends/linux/SharedCapture.h"
#include "graphics/Graphics.h"
#include "graphics/Shrink.h"

namespace {

// One direction of PlaceScreenshot.
void Place(int32_t Shot, int32_t At, int32_t Size, int32_t& From, int32_t& Length, int32_t& To) {
  // At plays no part here: a shot of 1000 in a window of 1200 gives From 0, Length 1000 and To
  // 100.
  if (Size >= Shot) {
    From = 0;
    Length = Shot;
    To = (Size - Shot) / 2;
    return;
  }
  // A window of 800 at -100 over a shot of 1920 gives first 0 and last 700: 700 pixels from 0 land
  // at 100 in the window. One wholly beside the shot would give a negative length, hence the max.
  const int32_t first = std::max(At, 0), last = std::min(At + Size, Shot);
  From = first;
  Length = std::max(last - first, 0);
  To = first - At;
}

// XScreenSaver's screenshot of the screen under Window, if it left one.
Pixmap Screenshot(Display* Dpy, Window W) {
  // True looks the name up without creating it, so None means that no client has used the property
  // on this server.
  const Atom prop = XInternAtom(Dpy, "_SCREENSAVER_SCREENSHOT", True);
  if (prop == None) return None;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  Pixmap p = None;
  // Xlib returns items of format 32 as longs, which take 8 bytes on 64-bit systems, so the value
  // is read as unsigned long and not as a 32-bit word.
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
  // An empty placement ends here, and the caller learns that this source gave nothing.
  if (Rect.W <= 0 || Rect.H <= 0) return false;
  return CaptureDrawableRect(Dpy, Source, Rect, Dest + static_cast<size_t>(ToY) * StrideWords + ToX,
                             StrideWords);
}

// The whole of Source (SourceW x SourceH) shrunk to fit Dest, when it is
// at least as large as the fit; false, with nothing drawn, else.
bool ShrinkWhole(Display* Dpy, Drawable Source, int32_t SourceW, int32_t SourceH, uint32_t* Dest,
                 int32_t Width, int32_t Height, size_t StrideWords) {
  const TRect fit = FitInside(SourceW, SourceH, Width, Height);
  // A fit larger than the source would mean enlarging it; that is refused before any pixels are
  // fetched.
  if (fit.IsEmpty() || fit.Width() > SourceW || fit.Height() > SourceH) return false;
  TBitmap whole(SourceW, SourceH);
  if (!CaptureDrawableRect(Dpy, Source, {0, 0, SourceW, SourceH}, whole.ScanLine(0),
                           static_cast<size_t>(whole.Stride())))
    return false;
  TBitmap out;
  out.Attach(Dest, Width, Height, static_cast<int32_t>(StrideWords));
  DrawShrunk(out, fit, whole);
  return true;
}

}  // namespace

bool IsPreviewSize(int32_t Width, int32_t Height, int32_t RootW, int32_t RootH,
                   const std::vector<TScreenRect>& Monitors) {
  // On a 3840 x 1080 root with two monitors of 1920 x 1080, a window of 1920 x 1080 passes this
  // line but matches a monitor, so it is no preview; one of 320 x 200 matches none and is.
  if (Width >= RootW && Height >= RootH) return false;
  return std::none_of(Monitors.begin(), Monitors.end(),
                      [&](const TScreenRect& m) { return m.W == Width && m.H == Height; });
}

bool IsPreviewWindow(Display* Dpy, unsigned long Window) {
  int32_t w = 0, h = 0;
  if (Dpy == nullptr || Window == DefaultRootWindow(Dpy) || !HostWindowSize(Dpy, Window, w, h))
    return false;
  const int scr = DefaultScreen(Dpy);
  return IsPreviewSize(w, h, DisplayWidth(Dpy, scr), DisplayHeight(Dpy, scr), MonitorRects(Dpy));
}

TShotPlacement PlaceScreenshot(int32_t ShotW, int32_t ShotH, const TScreenRect& Window) {
  TShotPlacement p;
  Place(ShotW, Window.X, Window.W, p.From.X, p.From.W, p.ToX);
  Place(ShotH, Window.Y, Window.H, p.From.Y, p.From.H, p.ToY);
  // One empty direction means no picture at all, so the numbers of the other are dropped too.
  if (p.From.W <= 0 || p.From.H <= 0) p = TShotPlacement{};
  return p;
}

bool HostWindowSize(Display* Dpy, unsigned long Window, int32_t& Width, int32_t& Height) {
  if (Dpy == nullptr) return false;
  XWindowAttributes a{};
  TXErrorTrap trap(Dpy);
  // Width and Height are written only on success; a caller's values survive a failure.
  if (XGetWindowAttributes(Dpy, Window, &a) == 0 || trap.Hit()) return false;
  Width = a.width;
  Height = a.height;
  return true;
}

namespace {

// Where the host's window lies on the root, whether it is on the screen, the
// root's size, and the host's screenshot with its size (None where it left
// none).
struct THostView {
  int X = 0, Y = 0;
  bool Shown = false;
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
    XWindowAttributes a{};
    // IsViewable also needs every ancestor to be mapped, so a mapped window in a hidden parent is
    // not shown. The root counts as not shown, which keeps its image usable as a source.
    V.Shown =
        Window != root && XGetWindowAttributes(Dpy, Window, &a) != 0 && a.map_state == IsViewable;
    // Translating the window's own corner gives its place on the root even when it is nested; the
    // attributes' x and y are relative to its parent.
    XTranslateCoordinates(Dpy, Window, root, 0, 0, &V.X, &V.Y, &child);
    int gx = 0, gy = 0;
    unsigned border = 0, depth = 0;
    XGetGeometry(Dpy, root, &r, &gx, &gy, &V.RootW, &V.RootH, &border, &depth);
    if (trap.Hit()) return false;
  }
  {
    // So may the screenshot, which is its host's.
    TXErrorTrap trap(Dpy);
    // A stale pixmap only clears Shot: the facts about the window gathered above still hold, and
    // the result stays true.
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

bool IsPreview(Display* Dpy, unsigned long Window, int32_t Width, int32_t Height,
               const THostView& V) {
  return Window != DefaultRootWindow(Dpy) &&
         IsPreviewSize(Width, Height, static_cast<int32_t>(V.RootW), static_cast<int32_t>(V.RootH),
                       MonitorRects(Dpy));
}

}  // namespace

bool CaptureHostPicture(Display* Dpy, unsigned long Window, uint32_t* Dest, int32_t Width,
                        int32_t Height, size_t StrideWords, bool RootReadable) {
  // Blackened before the checks that can fail, so that a false result leaves black rather than old
  // pixels. Going row by row leaves the words beyond Width in each stride untouched.
  for (int32_t y = 0; y < Height; ++y)
    std::memset(Dest + static_cast<size_t>(y) * StrideWords, 0, static_cast<size_t>(Width) * 4);
  if (Dpy == nullptr || Width <= 0 || Height <= 0) return false;
  const ::Window root = DefaultRootWindow(Dpy);
  THostView v;
  if (!ViewHost(Dpy, Window, v)) return false;
  const int32_t x = v.X, y = v.Y;
  const unsigned rootW = v.RootW, rootH = v.RootH, shotW = v.ShotW, shotH = v.ShotH;
  const Pixmap shot = v.Shot;
  const bool shown = v.Shown;
  const TScreenRect win{x, y, Width, Height};
  // A preview that neither source can fill by shrinking is not given up: it goes on below like any
  // other window.
  if (IsPreview(Dpy, Window, Width, Height, v)) {
    if (shot != None && ShrinkWhole(Dpy, shot, static_cast<int32_t>(shotW),
                                    static_cast<int32_t>(shotH), Dest, Width, Height, StrideWords))
      return true;
    // A preview already on the screen is part of the root's image, so that
    // image is no longer the desktop; it goes on to the other sources.
    if (RootReadable && !shown &&
        ShrinkWhole(Dpy, root, static_cast<int32_t>(rootW), static_cast<int32_t>(rootH), Dest,
                    Width, Height, StrideWords))
      return true;
  }
  if (shot != None) {
    const TShotPlacement p =
        PlaceScreenshot(static_cast<int32_t>(shotW), static_cast<int32_t>(shotH), win);
    if (CopyPart(Dpy, shot, p.From, p.ToX, p.ToY, Dest, StrideWords)) return true;
  }
  // A window of 1940 x 1100 at (-10, -10) covers a root of 1920 x 1080, as its far edges reach
  // 1930 and 1090. The root itself is left out, since it may copy its own image.
  const bool covers = Window != root && x <= 0 && y <= 0 &&
                      x + Width >= static_cast<int32_t>(rootW) &&
                      y + Height >= static_cast<int32_t>(rootH);
  if (covers || shown || !RootReadable) return false;
  // Cut to the root's edges: a window 400 wide at x = -50 reads 350 columns from 0 and writes them
  // from column 50. Wholly outside, the width or height is not positive and CopyPart refuses it.
  const int32_t left = std::max(x, 0), top = std::max(y, 0);
  const TScreenRect part{left, top, std::min(x + Width, static_cast<int32_t>(rootW)) - left,
                         std::min(y + Height, static_cast<int32_t>(rootH)) - top};
  return CopyPart(Dpy, root, part, left - x, top - y, Dest, StrideWords);
}

bool CaptureHostShotShared(Display* Dpy, unsigned long Window, TBitmap& Dest) {
  THostView v;
  const int32_t w = Dest.Width(), h = Dest.Height();
  // ViewHost has to come before the tests that read v, which it fills.
  if (Dpy == nullptr || w <= 0 || h <= 0 || !ViewHost(Dpy, Window, v) || v.Shot == None ||
      IsPreview(Dpy, Window, w, h, v))
    return false;
  const TShotPlacement p = PlaceScreenshot(
      static_cast<int32_t>(v.ShotW), static_cast<int32_t>(v.ShotH), TScreenRect{v.X, v.Y, w, h});
  // Nothing here blackens Dest, so the shot must cover all of it. A shot 1920 wide in a window
  // 2000 wide gets ToX 40 and is refused.
  const bool fills = p.ToX == 0 && p.ToY == 0 && p.From.W == w && p.From.H == h;
  return fills && CaptureDrawableShared(Dpy, v.Shot, p.From, Dest);
}
