// The desktop picture the saver starts from as a hack, and the host window's
// size as its screen. The picture comes, in this order, from the screenshot
// that XScreenSaver keeps on its window (a pixmap in the property
// _SCREENSAVER_SCREENSHOT, taken before it blanked the screen), from the
// root window's image under the window when the window does not cover the
// root (a preview, or the root itself), or is black: a window that covers
// the screen would only show itself.
#pragma once

#include <cstddef>
#include <cstdint>

#include "backends/linux/DesktopCapture.h"

class TBitmap;

// Where a ShotW x ShotH screenshot goes in Window (its size, at its place on
// the root), by XScreenSaver's rule for its hacks, in each direction apart: a
// window at least as large as the shot shows all of it, centred; a smaller
// one the part under its own place (a shot of the whole screen for a window
// on part of it). From is the part of the shot, ToX and ToY its corner in the
// window; From is empty where nothing of the shot falls in the window.
struct TShotPlacement {
  TScreenRect From;
  int32_t ToX = 0, ToY = 0;
};
TShotPlacement PlaceScreenshot(int32_t ShotW, int32_t ShotH, const TScreenRect& Window);

// The window's size; false when it is gone.
bool HostWindowSize(Display* Dpy, unsigned long Window, int32_t& Width, int32_t& Height);

// Copies the picture for Window into Dest (Height rows of StrideWords words,
// Width of them 0x00RRGGBB pixels): what does not come from a picture is
// black. False when all of it is black.
bool CaptureHostPicture(Display* Dpy, unsigned long Window, uint32_t* Dest, int32_t Width,
                        int32_t Height, size_t StrideWords);

// The same straight into Dest's pixels (a window of Dest's size), where the
// picture is the screenshot over all of the window, as XScreenSaver's is for
// a hack on the whole screen, and the server shares memory with this
// process; false, Dest as it was, otherwise.
bool CaptureHostShotShared(Display* Dpy, unsigned long Window, TBitmap& Dest);
