// The picture the saver starts from, taken from the first source that gives
// one: the host's screenshot (XScreenSaver's, in hack mode), the screen
// under the window where X lets it be read, the screen of a wlroots
// compositor through grim, the desktop's wallpaper as its settings name it,
// and black last.
#pragma once

#include <cstddef>
#include <cstdint>

#include "backends/linux/DesktopCapture.h"

// Whether Dpy is XWayland, whose root window shows nothing of the Wayland
// desktop it runs in (its outputs carry XWayland's names).
bool IsXWayland(Display* Dpy);

// For the saver's own window over Rect of the screen (in X root coordinates
// where Dpy is the screen, else in the Wayland output layout's): the root's
// image on X (not XWayland), grim in a Wayland session, the wallpaper, black.
// Dest has Rect.H rows of StrideWords words. False where it is black.
bool CopyScreenPicture(Display* Dpy, const TScreenRect& Rect, uint32_t* Dest, size_t StrideWords);

// For a host's Window of Width x Height (hack mode): XScreenSaver's
// screenshot or the root under the window (HostPicture.h; not on XWayland),
// the wallpaper, black. Grim is no source here: the host's own window is on
// the screen already. False where it is black.
bool CopyHostWindowPicture(Display* Dpy, unsigned long Window, uint32_t* Dest, int32_t Width,
                           int32_t Height, size_t StrideWords);
