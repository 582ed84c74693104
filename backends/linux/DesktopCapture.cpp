#include "backends/linux/DesktopCapture.h"

#include "backends/linux/SharedCapture.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>
#include <cstring>

namespace {

// X errors during the capture (BadMatch for a root without backing content)
// must not end the program through Xlib's default handler.
bool GXError = false;
int IgnoreXError(Display*, XErrorEvent*) {
  GXError = true;
  return 0;
}

}  // namespace

TXErrorTrap::TXErrorTrap(Display* Dpy) : FDpy(Dpy) {
  XSync(FDpy, False);
  GXError = false;
  FOld = reinterpret_cast<void (*)()>(XSetErrorHandler(IgnoreXError));
}

TXErrorTrap::~TXErrorTrap() {
  XSync(FDpy, False);
  XSetErrorHandler(reinterpret_cast<XErrorHandler>(FOld));
}

bool TXErrorTrap::Hit() {
  XSync(FDpy, False);
  return GXError;
}

bool IsNativeImage(const XImage& Image) {
  return Image.bits_per_pixel == 32 && Image.red_mask == 0xFF0000 && Image.green_mask == 0xFF00 &&
         Image.blue_mask == 0xFF && Image.byte_order == LSBFirst && Image.bytes_per_line % 4 == 0;
}

int MaskShift(unsigned long Mask) {
  int s = 0;
  while (Mask != 0 && (Mask & 1) == 0) {
    Mask >>= 1;
    ++s;
  }
  return s;
}

namespace {

// One channel scaled to 8 bits, for visuals of other depths than 24.
uint32_t Channel(unsigned long Pixel, unsigned long Mask) {
  if (Mask == 0) return 0;
  unsigned long v = (Pixel & Mask) >> MaskShift(Mask);
  unsigned long max = Mask >> MaskShift(Mask);
  return static_cast<uint32_t>((v * 255 + max / 2) / max);
}

// Rows Top.. of img (Rows of them) to the same rows of Dest, fresh memory
// faulted in first: filled faster without a fault per page on the way.
void CopyRows(XImage* img, uint32_t* Dest, size_t StrideWords, int32_t Top, int32_t Rows) {
  const bool native = IsNativeImage(*img);
  if (Rows <= 0) return;
  PrefaultPages(
      Dest + static_cast<size_t>(Top) * StrideWords,
      (static_cast<size_t>(Rows) - 1) * StrideWords * 4 + static_cast<size_t>(img->width) * 4);
  for (int y = Top; y < Top + Rows; ++y) {
    uint32_t* row = Dest + static_cast<size_t>(y) * StrideWords;
    if (native) {
      const char* src = img->data + static_cast<size_t>(y) * img->bytes_per_line;
      std::memcpy(row, src, static_cast<size_t>(img->width) * 4);
      for (int x = 0; x < img->width; ++x) row[x] &= 0x00FFFFFF;
    } else {
      for (int x = 0; x < img->width; ++x) {
        unsigned long p = XGetPixel(img, x, y);
        row[x] = Channel(p, img->red_mask) << 16 | Channel(p, img->green_mask) << 8 |
                 Channel(p, img->blue_mask);
      }
    }
  }
}

}  // namespace

namespace {

// RandR 1.5 monitors: what desktops show as screens, also where one output
// is split in two or two outputs are joined.
bool PrimaryMonitor(Display* Dpy, Window Root, TScreenRect& Out) {
  int major = 0, minor = 0;
  if (!XRRQueryVersion(Dpy, &major, &minor) || major < 1 || (major == 1 && minor < 5)) return false;
  int n = 0;
  XRRMonitorInfo* mons = XRRGetMonitors(Dpy, Root, True, &n);
  if (mons == nullptr) return false;
  int pick = -1;
  for (int i = 0; i < n && pick < 0; ++i)
    if (mons[i].primary) pick = i;
  // Without a primary monitor the one at the origin is the one a user
  // thinks of as the main one.
  for (int i = 0; i < n && pick < 0; ++i)
    if (mons[i].x == 0 && mons[i].y == 0) pick = i;
  if (pick < 0 && n > 0) pick = 0;
  const bool ok = pick >= 0 && mons[pick].width > 0 && mons[pick].height > 0;
  if (ok) Out = {mons[pick].x, mons[pick].y, mons[pick].width, mons[pick].height};
  XRRFreeMonitors(mons);
  return ok;
}

// Older servers: the primary output's CRTC, else the CRTC at the origin.
bool PrimaryCrtc(Display* Dpy, Window Root, TScreenRect& Out) {
  XRRScreenResources* res = XRRGetScreenResourcesCurrent(Dpy, Root);
  if (res == nullptr) return false;
  TScreenRect found;
  bool have = false;
  auto crtcRect = [&](RRCrtc crtc) {
    XRRCrtcInfo* ci = XRRGetCrtcInfo(Dpy, res, crtc);
    if (ci == nullptr) return false;
    bool ok = ci->width > 0 && ci->height > 0;
    if (ok)
      found = {ci->x, ci->y, static_cast<int32_t>(ci->width), static_cast<int32_t>(ci->height)};
    XRRFreeCrtcInfo(ci);
    return ok;
  };
  RROutput primary = XRRGetOutputPrimary(Dpy, Root);
  if (primary != None) {
    XRROutputInfo* oi = XRRGetOutputInfo(Dpy, res, primary);
    if (oi != nullptr) {
      if (oi->crtc != None) have = crtcRect(oi->crtc);
      XRRFreeOutputInfo(oi);
    }
  }
  for (int i = 0; !have && i < res->ncrtc; ++i)
    have = crtcRect(res->crtcs[i]) && found.X == 0 && found.Y == 0;
  XRRFreeScreenResources(res);
  if (have) Out = found;
  return have;
}

}  // namespace

TScreenRect PrimaryScreenRect(Display* Dpy) {
  Window root = DefaultRootWindow(Dpy);
  int scr = DefaultScreen(Dpy);
  TScreenRect r{0, 0, DisplayWidth(Dpy, scr), DisplayHeight(Dpy, scr)};
  int evBase = 0, errBase = 0;
  if (!XRRQueryExtension(Dpy, &evBase, &errBase)) return r;
  TScreenRect found;
  if (PrimaryMonitor(Dpy, root, found) || PrimaryCrtc(Dpy, root, found)) {
    // A rectangle reaching past the root (a stale monitor) is cut to it,
    // since only the root's pixels can be read.
    const int32_t right = std::min(found.X + found.W, r.W),
                  bottom = std::min(found.Y + found.H, r.H);
    found.X = std::max(found.X, 0);
    found.Y = std::max(found.Y, 0);
    found.W = right - found.X;
    found.H = bottom - found.Y;
    if (found.W > 0 && found.H > 0) r = found;
  }
  return r;
}

std::vector<TScreenRect> MonitorRects(Display* Dpy) {
  const Window root = DefaultRootWindow(Dpy);
  const int scr = DefaultScreen(Dpy);
  std::vector<TScreenRect> out;
  int evBase = 0, errBase = 0, major = 0, minor = 0;
  if (XRRQueryExtension(Dpy, &evBase, &errBase) && XRRQueryVersion(Dpy, &major, &minor)) {
    if (major > 1 || (major == 1 && minor >= 5)) {
      int n = 0;
      if (XRRMonitorInfo* mons = XRRGetMonitors(Dpy, root, True, &n)) {
        for (int i = 0; i < n; ++i)
          if (mons[i].width > 0 && mons[i].height > 0)
            out.push_back({mons[i].x, mons[i].y, mons[i].width, mons[i].height});
        XRRFreeMonitors(mons);
      }
    }
    if (out.empty()) {
      if (XRRScreenResources* res = XRRGetScreenResourcesCurrent(Dpy, root)) {
        for (int i = 0; i < res->ncrtc; ++i) {
          XRRCrtcInfo* ci = XRRGetCrtcInfo(Dpy, res, res->crtcs[i]);
          if (ci == nullptr) continue;
          if (ci->width > 0 && ci->height > 0)
            out.push_back(
                {ci->x, ci->y, static_cast<int32_t>(ci->width), static_cast<int32_t>(ci->height)});
          XRRFreeCrtcInfo(ci);
        }
        XRRFreeScreenResources(res);
      }
    }
  }
  if (out.empty()) out.push_back({0, 0, DisplayWidth(Dpy, scr), DisplayHeight(Dpy, scr)});
  return out;
}

bool CaptureRootRect(Display* Dpy, const TScreenRect& Rect, uint32_t* Dest, size_t StrideWords) {
  if (Dpy == nullptr) return CaptureDrawableRect(Dpy, None, Rect, Dest, StrideWords);
  return CaptureDrawableRect(Dpy, DefaultRootWindow(Dpy), Rect, Dest, StrideWords);
}

bool CaptureDrawableRect(Display* Dpy, unsigned long Drawable, const TScreenRect& Rect,
                         uint32_t* Dest, size_t StrideWords) {
  // Black, where no image comes; an image that comes covers every pixel.
  auto black = [&] {
    for (int32_t y = 0; y < Rect.H; ++y)
      std::memset(Dest + static_cast<size_t>(y) * StrideWords, 0, static_cast<size_t>(Rect.W) * 4);
    return false;
  };
  if (Dpy == nullptr || Drawable == None || Rect.W <= 0 || Rect.H <= 0) return black();
  // Through shared memory where the server can, each band copied as it
  // comes; else down the connection.
  XImage* img = GetSharedImage(Dpy, Drawable, Rect, [&](XImage& I, int32_t Top, int32_t Rows) {
    CopyRows(&I, Dest, StrideWords, Top, Rows);
  });
  if (img != nullptr) {
    FreeSharedImage(img);
    return true;
  }
  bool failed = false;
  {
    TXErrorTrap trap(Dpy);
    img = XGetImage(Dpy, Drawable, Rect.X, Rect.Y, static_cast<unsigned>(Rect.W),
                    static_cast<unsigned>(Rect.H), AllPlanes, ZPixmap);
    failed = trap.Hit();
  }
  if (img == nullptr || failed) {
    if (img != nullptr) XDestroyImage(img);
    return black();
  }
  // A pixmap has no visual of its own, and Xlib then gives its image no
  // channel masks: its pixels are the screen's.
  if (img->red_mask == 0 && img->green_mask == 0 && img->blue_mask == 0) {
    Visual* v = DefaultVisual(Dpy, DefaultScreen(Dpy));
    if (img->depth == DefaultDepth(Dpy, DefaultScreen(Dpy))) {
      img->red_mask = v->red_mask;
      img->green_mask = v->green_mask;
      img->blue_mask = v->blue_mask;
    }
  }
  CopyRows(img, Dest, StrideWords, 0, img->height);
  XDestroyImage(img);
  return true;
}
