// The desktop picture the host gives the saver as a hack, and the host
// window's size as its screen. The picture comes, in this order, from the
// screenshot that XScreenSaver keeps on its window (a pixmap in the property
// _SCREENSAVER_SCREENSHOT, taken before it blanked the screen), from the
// root window's image under the window where that is the desktop (the root
// itself, or a window not shown yet that does not cover the root), or is
// black: a window on the screen would only show itself there (a preview
// shows its own last picture, one that covers the screen its blank). A small
// preview shows the whole picture scaled down instead, as a miniature of the
// screen.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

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

// Whether a host's window of Width x Height is a preview (a small window in
// a settings program) rather than a saver's window over a screen: smaller
// than the RootW x RootH root in some direction, and of no monitor's size.
bool IsPreviewSize(int32_t Width, int32_t Height, int32_t RootW, int32_t RootH,
                   const std::vector<TScreenRect>& Monitors);
// The same for Window at its size now; false when it is gone.
bool IsPreviewWindow(Display* Dpy, unsigned long Window);

// The window's size; false when it is gone.
bool HostWindowSize(Display* Dpy, unsigned long Window, int32_t& Width, int32_t& Height);

// Copies the picture for Window into Dest (Height rows of StrideWords words,
// Width of them 0x00RRGGBB pixels): what does not come from a picture is
// black. False when all of it is black. In a preview (IsPreviewWindow) the
// whole screenshot, else the whole root while the preview is not on the
// screen yet, is scaled down smoothly to fit the window, proportions kept,
// centred. Without RootReadable (XWayland, whose root shows nothing) the
// root is no source.
bool CaptureHostPicture(Display* Dpy, unsigned long Window, uint32_t* Dest, int32_t Width,
                        int32_t Height, size_t StrideWords, bool RootReadable = true);

// The same straight into Dest's pixels (a window of Dest's size, not a
// preview), where the picture is the screenshot over all of the window, as
// XScreenSaver's is for a hack on the whole screen, and the server shares
// memory with this process; false, Dest as it was, otherwise.
bool CaptureHostShotShared(Display* Dpy, unsigned long Window, TBitmap& Dest);
