// The desktop copied straight into the bitmap it lives in: the X server
// writes a drawable's pixels into memory it shares with this process
// (MIT-SHM), with no image sent down the connection, and for the root that
// memory becomes the bitmap's own, with no copy on this side either.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "backends/linux/DesktopCapture.h"

class TBitmap;
struct _XImage;

// Makes the Bytes at Addr present and writable now, in one call, before
// anything writes them: a frame's worth of fresh memory otherwise costs a
// fault per page on its first pass, which on a start-up path costs more
// than the pass itself. Nothing where the system cannot (before Linux 5.14).
void PrefaultPages(void* Addr, size_t Bytes);

// Called with the image and the rows (Top, Rows of them) the server has just
// written, top to bottom, while it writes the rest.
using TSharedBand = std::function<void(_XImage& Image, int32_t Top, int32_t Rows)>;

// Rect of Drawable (a window or pixmap of the default screen's depth) as an
// image in shared memory, for FreeSharedImage to free; nullptr where the
// server cannot give one (no shared memory, a remote display, a rectangle
// off the drawable, another depth): the caller then asks the ordinary way.
// Band, where given, sees each band of rows as it comes; on a failure it may
// have seen some of them.
_XImage* GetSharedImage(Display* Dpy, unsigned long Drawable, const TScreenRect& Rect,
                        const TSharedBand& Band = {});
void FreeSharedImage(_XImage* Image);

// Rect of Drawable as Dest's pixels, Dest then of Rect's size. False, Dest
// unchanged, where GetSharedImage gives nothing or the visual is other than
// 32-bit words of 8-bit channels.
bool CaptureDrawableShared(Display* Dpy, unsigned long Drawable, const TScreenRect& Rect,
                           TBitmap& Dest);
// The same of the root window.
bool CaptureRootShared(Display* Dpy, const TScreenRect& Rect, TBitmap& Dest);
