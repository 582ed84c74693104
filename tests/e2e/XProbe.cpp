// The end-to-end tests' eyes on the X screen: paints the root window with a
// known pattern and compares what the screen shows with it.
//   xprobe hold             the pattern as the root window's background, kept until killed
//   xprobe compare          "equal=N total=M": screen pixels equal to the pattern
//   xprobe changes N MS     "changes=K ms=T": of N screenshots MS apart, how many differ from
//                           the one before, and the milliseconds the series took
//   xprobe windows          "windows=K": mapped top-level windows
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

uint32_t Pattern(int x, int y) {
  return static_cast<uint32_t>((x * 7) & 0xFF) << 16 | static_cast<uint32_t>((y * 3) & 0xFF) << 8 |
         static_cast<uint32_t>((x ^ y) & 0xFF);
}

std::vector<uint32_t> Snap(Display* d, int w, int h) {
  std::vector<uint32_t> px(static_cast<size_t>(w) * h);
  XImage* img = XGetImage(d, DefaultRootWindow(d), 0, 0, w, h, AllPlanes, ZPixmap);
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
