// The desktop copied straight into the bitmap it lives in: the X server
// writes the root window's pixels into memory it shares with this process
// (MIT-SHM), and that memory becomes the bitmap's own, with no copy on this
// side and no image sent down the connection.
#pragma once

#include <cstddef>

#include "backends/linux/DesktopCapture.h"

class TBitmap;

// Makes the Bytes at Addr present and writable now, in one call, before
// anything writes them: a frame's worth of fresh memory otherwise costs a
// fault per page on its first pass, which on a start-up path costs more
// than the pass itself. Nothing where the system cannot (before Linux 5.14).
void PrefaultPages(void* Addr, size_t Bytes);

// Rect of the root window as Dest's pixels, Dest then of Rect's size. False,
// Dest unchanged, where the server cannot do it (no shared memory, a remote
// display, a rectangle off the root, a visual other than 32-bit words of
// 8-bit channels): the caller then copies the ordinary way.
bool CaptureRootShared(Display* Dpy, const TScreenRect& Rect, TBitmap& Dest);
