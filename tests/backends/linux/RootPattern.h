// Paints the root window's background with a known pattern, as a desktop
// without windows would show it, at the screen's own depth.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <cstdlib>

// Pixel(x, y) gives the pixel value in the screen's format (e.g. 0x00RRGGBB at
// depth 24, 5-6-5 at depth 16).
template <typename TPixelFn>
void PaintRootPattern(Display* Dpy, int W, int H, int Depth, TPixelFn Pixel) {
  const int scr = DefaultScreen(Dpy);
  const Window root = DefaultRootWindow(Dpy);
  Pixmap pm = XCreatePixmap(Dpy, root, W, H, Depth);
  XImage* img = XCreateImage(Dpy, DefaultVisual(Dpy, scr), Depth, ZPixmap, 0, nullptr, W, H,
                             Depth > 16 ? 32 : 16, 0);
  img->data = static_cast<char*>(malloc(static_cast<size_t>(img->bytes_per_line) * H));
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) XPutPixel(img, x, y, static_cast<uint32_t>(Pixel(x, y)));
  GC gc = XCreateGC(Dpy, pm, 0, nullptr);
  XPutImage(Dpy, pm, gc, img, 0, 0, 0, 0, W, H);
  XSetWindowBackgroundPixmap(Dpy, root, pm);
  XClearWindow(Dpy, root);
  XFreeGC(Dpy, gc);
  XFreePixmap(Dpy, pm);
  XDestroyImage(img);
  XSync(Dpy, False);
}
