// The end-to-end tests' eyes on the X screen: paints the root window with a
// known pattern and compares what the screen shows with it.
//   xprobe hold             the pattern as the root window's background, kept until killed
//   xprobe compare          "equal=N total=M": screen pixels equal to the pattern
//   xprobe changes N MS     "changes=K ms=T": of N screenshots MS apart, how many differ from
//                           the one before, and the milliseconds the series took
//   xprobe windows          "windows=K": mapped top-level windows
//   xprobe screen           "width=W height=H": the screen's size
//   xprobe resources TEXT   TEXT as the screen's resource database (RESOURCE_MANAGER, as xrdb
//                           sets it), read by the programs that connect from then on; an empty
//                           TEXT removes it
//   xprobe girl [ID]        "girl=WxH" or "girl=none": the size the player's sprite is drawn
//                           at on the screen (or in window ID), found by matching her cells of
//                           the embedded sheet CHARA, each art pixel a block of 2, 4, 6 or 8
//   xprobe host WxH+X+Y [shot]
//                           a host's window, as XScreenSaver makes one for a hack: it holds
//                           the input, and with "shot" carries a screenshot of the whole
//                           screen in ShotPattern as XScreenSaver stores one. Prints
//                           "window=ID", then takes lines on standard input: "resize W H",
//                           "destroy" (each answered "done"); ends at the input's end
//   xprobe window-compare ID DX DY shot|root|black|shot-miniature|root-miniature
//                           "equal=N total=M": pixels of window ID equal to the pattern (the
//                           shot's or the root's) at (x + DX, y + DY), or black; or to the
//                           whole screen's pattern scaled down to fit the window, as a preview
//                           shows it (DX and DY unused)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/Graphics.h"
#include "graphics/Shrink.h"
#include "tests/e2e/GirlFinder.h"

namespace {

uint32_t Pattern(int x, int y) {
  return static_cast<uint32_t>((x * 7) & 0xFF) << 16 | static_cast<uint32_t>((y * 3) & 0xFF) << 8 |
         static_cast<uint32_t>((x ^ y) & 0xFF);
}

// The screenshot's picture: unlike the root's, so that a test tells which
// one a hack shows.
uint32_t ShotPattern(int x, int y) {
  return Pattern(x, y) ^ 0x00A05AC3;
}

std::vector<uint32_t> Snap(Display* d, int w, int h, Window win = None) {
  std::vector<uint32_t> px(static_cast<size_t>(w) * h);
  XImage* img =
      XGetImage(d, win != None ? win : DefaultRootWindow(d), 0, 0, w, h, AllPlanes, ZPixmap);
  if (img == nullptr) return {};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      px[static_cast<size_t>(y) * w + x] = XGetPixel(img, x, y) & 0xFFFFFF;
  XDestroyImage(img);
  return px;
}

void SleepMs(int ms) {
  timespec ts{ms / 1000, (ms % 1000) * 1000000L};
  nanosleep(&ts, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  Display* d = XOpenDisplay(nullptr);
  if (d == nullptr) {
    std::fprintf(stderr, "xprobe: no display\n");
    return 3;
  }
  const int scr = DefaultScreen(d);
  const int w = DisplayWidth(d, scr), h = DisplayHeight(d, scr);
  const std::string cmd = argv[1];
  if (cmd == "hold") {
    Pixmap pm = XCreatePixmap(d, DefaultRootWindow(d), w, h, DefaultDepth(d, scr));
    XImage* img = XCreateImage(d, DefaultVisual(d, scr), DefaultDepth(d, scr), ZPixmap, 0, nullptr,
                               w, h, 32, 0);
    img->data = static_cast<char*>(std::malloc(static_cast<size_t>(img->bytes_per_line) * h));
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) XPutPixel(img, x, y, Pattern(x, y));
    GC gc = XCreateGC(d, pm, 0, nullptr);
    XPutImage(d, pm, gc, img, 0, 0, 0, 0, w, h);
    XSetWindowBackgroundPixmap(d, DefaultRootWindow(d), pm);
    XClearWindow(d, DefaultRootWindow(d));
    XFreeGC(d, gc);
    XFreePixmap(d, pm);
    XSync(d, False);
    // The server resets, root background and all, when its last client
    // leaves; so this one stays until it is ended.
    std::printf("ready\n");
    std::fflush(stdout);
    for (;;) pause();
    XDestroyImage(img);
  } else if (cmd == "compare") {
    auto px = Snap(d, w, h);
    size_t equal = 0;
    for (int y = 0; y < h && !px.empty(); ++y)
      for (int x = 0; x < w; ++x) equal += px[static_cast<size_t>(y) * w + x] == Pattern(x, y);
    std::printf("equal=%zu total=%zu\n", equal, static_cast<size_t>(w) * h);
  } else if (cmd == "changes" && argc >= 4) {
    const int n = std::atoi(argv[2]), ms = std::atoi(argv[3]);
    timespec t0{}, t1{};
    clock_gettime(CLOCK_MONOTONIC, &t0);
    std::vector<uint32_t> last = Snap(d, w, h);
    int changes = 0;
    for (int i = 1; i < n; ++i) {
      SleepMs(ms);
      auto now = Snap(d, w, h);
      changes += now != last;
      last.swap(now);
    }
    clock_gettime(CLOCK_MONOTONIC, &t1);
    const long took = (t1.tv_sec - t0.tv_sec) * 1000 + (t1.tv_nsec - t0.tv_nsec) / 1000000;
    std::printf("changes=%d ms=%ld\n", changes, took);
  } else if (cmd == "host" && argc >= 3) {
    int x = 0, y = 0;
    unsigned ww = 0, wh = 0;
    if (!(XParseGeometry(argv[2], &x, &y, &ww, &wh) & (WidthValue | HeightValue))) return 2;
    const Window root = DefaultRootWindow(d);
    XSetWindowAttributes sa{};
    sa.background_pixel = 0x203040;
    sa.override_redirect = True;
    Window win = XCreateWindow(d, root, x, y, ww, wh, 0, CopyFromParent, InputOutput,
                               CopyFromParent, CWBackPixel | CWOverrideRedirect, &sa);
    // The input is the host's: only one client may take presses.
    XSelectInput(d, win, ButtonPressMask | ButtonReleaseMask | KeyPressMask | PointerMotionMask);
    if (argc >= 4 && std::string(argv[3]) == "shot") {
      Pixmap pm = XCreatePixmap(d, root, w, h, DefaultDepth(d, scr));
      XImage* img = XCreateImage(d, DefaultVisual(d, scr), DefaultDepth(d, scr), ZPixmap, 0,
                                 nullptr, w, h, 32, 0);
      img->data = static_cast<char*>(std::malloc(static_cast<size_t>(img->bytes_per_line) * h));
      for (int py = 0; py < h; ++py)
        for (int px = 0; px < w; ++px) XPutPixel(img, px, py, ShotPattern(px, py));
      GC gc = XCreateGC(d, pm, 0, nullptr);
      XPutImage(d, pm, gc, img, 0, 0, 0, 0, w, h);
      XFreeGC(d, gc);
      XDestroyImage(img);
      const Atom prop = XInternAtom(d, "_SCREENSAVER_SCREENSHOT", False);
      XChangeProperty(d, win, prop, XA_PIXMAP, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(&pm), 1);
    }
    XMapRaised(d, win);
    XSync(d, False);
    std::printf("window=0x%lx\n", win);
    std::fflush(stdout);
    char buf[128];
    while (std::fgets(buf, sizeof buf, stdin) != nullptr) {
      unsigned nw = 0, nh = 0;
      if (std::sscanf(buf, "resize %u %u", &nw, &nh) == 2) {
        XResizeWindow(d, win, nw, nh);
      } else if (std::string(buf).rfind("destroy", 0) == 0) {
        XDestroyWindow(d, win);
      }
      XSync(d, False);
      std::printf("done\n");
      std::fflush(stdout);
    }
  } else if (cmd == "window-compare" && argc >= 6) {
    const Window win = std::strtoul(argv[2], nullptr, 0);
    const int dx = std::atoi(argv[3]), dy = std::atoi(argv[4]);
    const std::string what = argv[5];
    XWindowAttributes a{};
    if (!XGetWindowAttributes(d, win, &a)) return 3;
    auto px = Snap(d, a.width, a.height, win);
    // A preview's picture: the screen's, smoothly scaled down (graphics/Shrink.h).
    TBitmap small;
    const bool miniature = what.ends_with("-miniature");
    if (miniature) {
      TBitmap whole(w, h);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
          whole.ScanLine(y)[x] = what.starts_with("shot") ? ShotPattern(x, y) : Pattern(x, y);
      small.SetSize(a.width, a.height);
      DrawShrunk(small, FitInside(w, h, a.width, a.height), whole);
    }
    size_t equal = 0;
    for (int y = 0; y < a.height && !px.empty(); ++y)
      for (int x = 0; x < a.width; ++x) {
        const uint32_t want = miniature        ? small.ScanLine(y)[x]
                              : what == "shot" ? ShotPattern(x + dx, y + dy)
                              : what == "root" ? Pattern(x + dx, y + dy)
                                               : 0;
        equal += px[static_cast<size_t>(y) * a.width + x] == want;
      }
    std::printf("equal=%zu total=%zu\n", equal, static_cast<size_t>(a.width) * a.height);
  } else if (cmd == "screen") {
    std::printf("width=%d height=%d\n", w, h);
  } else if (cmd == "resources" && argc >= 3) {
    const std::string text = argv[2];
    if (text.empty())
      XDeleteProperty(d, DefaultRootWindow(d), XA_RESOURCE_MANAGER);
    else
      XChangeProperty(d, DefaultRootWindow(d), XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(text.data()),
                      static_cast<int>(text.size()));
  } else if (cmd == "girl") {
    Window win = argc >= 3 ? std::strtoul(argv[2], nullptr, 0) : DefaultRootWindow(d);
    XWindowAttributes a{};
    if (!XGetWindowAttributes(d, win, &a)) return 3;
    const int block = GirlBlock(Snap(d, a.width, a.height, win), a.width, a.height);
    if (block == 0)
      std::printf("girl=none\n");
    else
      std::printf("girl=%dx%d\n", 24 * block, 32 * block);
  } else if (cmd == "windows") {
    Window root, parent, *kids = nullptr;
    unsigned n = 0;
    int mapped = 0;
    if (XQueryTree(d, DefaultRootWindow(d), &root, &parent, &kids, &n)) {
      for (unsigned i = 0; i < n; ++i) {
        XWindowAttributes a;
        if (XGetWindowAttributes(d, kids[i], &a) && a.map_state == IsViewable && a.width > 1)
          ++mapped;
      }
      if (kids != nullptr) XFree(kids);
    }
    std::printf("windows=%d\n", mapped);
  } else {
    return 2;
  }
  XSync(d, False);
  XCloseDisplay(d);
  return 0;
}
