// Copy of the primary screen's image through Xlib: the root window, cut to the
// primary output where XRandR reports several. Taken before the saver shows.
#pragma once

#include <cstddef>
#include <cstdint>

typedef struct _XDisplay Display;

struct TScreenRect {
  int32_t X = 0, Y = 0, W = 0, H = 0;
};

// The primary screen in root-window coordinates: RandR's primary monitor (or
// the primary output's CRTC on servers before RandR 1.5), else the one at the
// origin, else the whole root window.
TScreenRect PrimaryScreenRect(Display* Dpy);

// Copies Rect of the root window into Dest (Rect.H rows of StrideWords
// 0x00RRGGBB words). Where the server gives no image (no root content, an X
// error, an unusual visual) the rows are left black and false is returned.
bool CaptureRootRect(Display* Dpy, const TScreenRect& Rect, uint32_t* Dest, size_t StrideWords);
