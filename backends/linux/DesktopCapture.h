// Copy of the primary screen's image through Xlib: the root window, cut to the
// primary output where XRandR reports several. Taken before the saver shows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

typedef struct _XDisplay Display;

struct TScreenRect {
  int32_t X = 0, Y = 0, W = 0, H = 0;
};

// The place of a visual's channel mask's lowest bit (0 for an empty mask).
int MaskShift(unsigned long Mask);

struct _XImage;
// Whether Image's pixels are the bitmaps' own: 32-bit little-endian words of
// 8-bit channels, red highest, rows a whole number of words apart.
bool IsNativeImage(const _XImage& Image);

// While it lives, X errors are noted instead of going to Xlib's default
// handler, which ends the process: for requests that may fail for reasons
// outside the program (a window or pixmap another client has just freed).
class TXErrorTrap {
 public:
  explicit TXErrorTrap(Display* Dpy);
  ~TXErrorTrap();
  TXErrorTrap(const TXErrorTrap&) = delete;
  TXErrorTrap& operator=(const TXErrorTrap&) = delete;
  // Whether a request made since the trap was set has failed.
  bool Hit();

 private:
  Display* FDpy;
  void (*FOld)() = nullptr;  // the handler before, kept as a plain function pointer
};

// The primary screen in root-window coordinates: RandR's primary monitor (or
// the primary output's CRTC on servers before RandR 1.5), else the one at the
// origin, else the whole root window.
TScreenRect PrimaryScreenRect(Display* Dpy);
// Every screen in root-window coordinates: RandR's monitors, else the CRTCs
// that show something, else the whole root window.
std::vector<TScreenRect> MonitorRects(Display* Dpy);

// Copies Rect of the root window into Dest (Rect.H rows of StrideWords
// 0x00RRGGBB words). Where the server gives no image (no root content, an X
// error, an unusual visual) the rows are left black and false is returned.
bool CaptureRootRect(Display* Dpy, const TScreenRect& Rect, uint32_t* Dest, size_t StrideWords);
// The same from any window or pixmap of the default screen (Rect in its own
// coordinates); a pixmap's pixels are read as the default visual's.
bool CaptureDrawableRect(Display* Dpy, unsigned long Drawable, const TScreenRect& Rect,
                         uint32_t* Dest, size_t StrideWords);
