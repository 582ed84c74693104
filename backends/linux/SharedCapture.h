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
// have seen some of them. StayAttached leaves the segment attached to the
// server after a copy that succeeded, for the caller to detach.
_XImage* GetSharedImage(Display* Dpy, unsigned long Drawable, const TScreenRect& Rect,
                        const TSharedBand& Band = {}, bool StayAttached = false);
void FreeSharedImage(_XImage* Image);

// Rect of Drawable as Dest's pixels, Dest then of Rect's size. False, Dest
// unchanged, where GetSharedImage gives nothing or the visual is other than
// 32-bit words of 8-bit channels. The copy stays attached to the server, as
// the kept capture (below), in place of any kept before.
bool CaptureDrawableShared(Display* Dpy, unsigned long Drawable, const TScreenRect& Rect,
                           TBitmap& Dest);
// The same of the root window.
bool CaptureRootShared(Display* Dpy, const TScreenRect& Rect, TBitmap& Dest);

// The kept capture: the server has just written every page of it and maps
// them still, so that showing it on a window costs the server one copy,
// where a window's own image, fresh memory to the server too, costs it a
// fault per page on its first showing. It stays attached until it is first
// shown (ShowKeptCopy) or let go (LetGoOfKeptCapture), another is kept, its
// bitmap lets go of its pixels or its connection closes.

// Copies Source into Lent (a bitmap of its size) and meanwhile shows Source
// whole on Window straight from the kept capture, where Source's pixels are
// the kept capture's and Window takes its words as they stand (its depth and
// visual); then waits for the server and lets the capture go. False where
// it was not shown so (the capture still kept): Lent holds Source all the
// same, for the caller to show its own way.
bool ShowKeptCopy(unsigned long Window, const TBitmap& Source, TBitmap& Lent);
// Lets the server go of the kept capture, if any: once the first frame has
// been shown, from it or another way (TLinuxDesktop::SettleCopy).
void LetGoOfKeptCapture();

// Moves Copy's pixels, where they are a capture of CaptureDrawableShared's,
// to memory of this process's own in huge pages, word for word (rows no
// longer padded), and lets go of the segment: the restore of every frame reads
// rows all over the copy, and with 4 KiB pages each row is another page to
// look up. False, Copy as it was, where it is no such capture, the system
// gives no huge pages or memory runs short.
bool MoveCaptureToHugePages(TBitmap& Copy);
