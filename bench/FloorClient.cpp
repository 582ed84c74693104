// The floor of the saver's cost on X: a bare Xlib client that makes the same
// visible change as the running saver and nothing else. It covers the screen
// with a copy of the desktop, then every frame moves a dozen 56 x 56 discs,
// puts back the desktop where they were and draws them where they are now,
// all in one X shared-memory image, shows the twelve rectangles that changed
// (each the union of a disc's old and new box), waits for the server to
// have read them and sleeps in poll until the frame's deadline. No toolkit,
// no event library, no game: what is left of the saver's cost above this
// client's is what its layers add. Runs until it is ended (SIGTERM).
// SPRITES and SIZE give it another number of discs and another size, as
// bench/saver_cpu.sh does to make the change of a measured saver's frames.
//   pelgrim-floor [INTERVAL_MS [SPRITES [SIZE]]]   (50 12 56)
#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <time.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

// Last: Xlib's macros (Bool, Status, None) would clash with names above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

namespace {

int64_t NowMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// A shared-memory image of the screen's size and visual.
struct TShmImage {
  XImage* Image = nullptr;
  XShmSegmentInfo Shm{};
};

bool MakeShmImage(Display* Dpy, int W, int H, TShmImage& Out) {
  const int scr = DefaultScreen(Dpy);
  Out.Image = XShmCreateImage(Dpy, DefaultVisual(Dpy, scr),
                              static_cast<unsigned>(DefaultDepth(Dpy, scr)), ZPixmap, nullptr,
                              &Out.Shm, static_cast<unsigned>(W), static_cast<unsigned>(H));
  if (Out.Image == nullptr) return false;
  Out.Shm.shmid =
      shmget(IPC_PRIVATE, static_cast<size_t>(Out.Image->bytes_per_line) * H, IPC_CREAT | 0600);
  if (Out.Shm.shmid < 0) return false;
  Out.Shm.shmaddr = Out.Image->data = static_cast<char*>(shmat(Out.Shm.shmid, nullptr, 0));
  Out.Shm.readOnly = False;
  const bool ok = Out.Image->data != reinterpret_cast<char*>(-1) && XShmAttach(Dpy, &Out.Shm) != 0;
  XSync(Dpy, False);
  shmctl(Out.Shm.shmid, IPC_RMID, nullptr);
  return ok;
}

struct TBox {
  int X, Y, W, H;
};

TBox Union(const TBox& a, const TBox& b) {
  const int l = std::min(a.X, b.X), t = std::min(a.Y, b.Y);
  return {l, t, std::max(a.X + a.W, b.X + b.W) - l, std::max(a.Y + a.H, b.Y + b.H) - t};
}

struct TSprite {
  int X, Y, DX, DY;
};

}  // namespace

int main(int argc, char** argv) {
  const int interval = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;
  const int count = argc > 2 ? std::clamp(std::atoi(argv[2]), 1, 1000) : 12;
  const int size = argc > 3 ? std::clamp(std::atoi(argv[3]), 8, 512) : 56;
  Display* dpy = XOpenDisplay(nullptr);
  if (dpy == nullptr) {
    std::fprintf(stderr, "pelgrim-floor: no X display\n");
    return 1;
  }
  if (!XShmQueryExtension(dpy)) {
    std::fprintf(stderr, "pelgrim-floor: the X server has no shared memory\n");
    return 1;
  }
  const int scr = DefaultScreen(dpy);
  const int w = DisplayWidth(dpy, scr), h = DisplayHeight(dpy, scr);
  if (w < size + 12 || h < size + 8) {
    std::fprintf(stderr, "pelgrim-floor: the screen is too small for discs of %d\n", size);
    return 1;
  }
  const Window root = RootWindow(dpy, scr);

  // The desktop, straight into shared memory, and the frame made from it.
  TShmImage desktop, frame;
  if (!MakeShmImage(dpy, w, h, desktop) || !MakeShmImage(dpy, w, h, frame) ||
      desktop.Image->bits_per_pixel != 32) {
    std::fprintf(stderr, "pelgrim-floor: no 32-bit shared-memory image\n");
    return 1;
  }
  XShmGetImage(dpy, root, desktop.Image, 0, 0, AllPlanes);
  const size_t stride = static_cast<size_t>(frame.Image->bytes_per_line) / 4;
  auto* bg = reinterpret_cast<uint32_t*>(desktop.Image->data);
  auto* px = reinterpret_cast<uint32_t*>(frame.Image->data);
  std::memcpy(px, bg, stride * 4 * h);

  XSetWindowAttributes a{};
  a.override_redirect = True;
  a.background_pixmap = None;
  a.event_mask = ExposureMask | KeyPressMask | ButtonPressMask | PointerMotionMask;
  const Window win = XCreateWindow(
      dpy, root, 0, 0, static_cast<unsigned>(w), static_cast<unsigned>(h), 0, CopyFromParent,
      InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixmap | CWEventMask, &a);
  GC gc = XCreateGC(dpy, win, 0, nullptr);
  XMapRaised(dpy, win);
  XShmPutImage(dpy, win, gc, frame.Image, 0, 0, 0, 0, static_cast<unsigned>(w),
               static_cast<unsigned>(h), False);
  XSync(dpy, False);

  // The discs' opaque spans, row by row, as a sprite with a transparent
  // rim is drawn.
  std::vector<std::pair<int, int>> spans(static_cast<size_t>(size));
  const double radius = size / 2.0 - 1;
  for (int y = 0; y < size; ++y) {
    const double dy = y + 0.5 - size / 2.0;
    int half = 0;
    while (half < size / 2 && (half + 0.5) * (half + 0.5) + dy * dy < radius * radius) ++half;
    spans[static_cast<size_t>(y)] = {size / 2 - half, size / 2 + half};
  }
  std::vector<TSprite> sprites(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i)
    sprites[static_cast<size_t>(i)] = {(w - size) * (i + 1) / (count + 1),
                                       (h - size) * ((i * 5) % count + 1) / (count + 1),
                                       i % 2 ? 6 : -6, i % 3 ? 4 : -4};

  std::vector<TBox> changed(sprites.size());
  const int fd = ConnectionNumber(dpy);
  for (uint32_t n = 0;; ++n) {
    const int64_t start = NowMs();
    for (size_t i = 0; i < sprites.size(); ++i) {
      TSprite& s = sprites[i];
      const TBox old{s.X, s.Y, size, size};
      for (int y = 0; y < size; ++y)
        std::memcpy(px + (s.Y + y) * stride + s.X, bg + (s.Y + y) * stride + s.X,
                    static_cast<size_t>(size) * 4);
      if (s.X + s.DX < 0 || s.X + s.DX > w - size) s.DX = -s.DX;
      if (s.Y + s.DY < 0 || s.Y + s.DY > h - size) s.DY = -s.DY;
      s.X += s.DX;
      s.Y += s.DY;
      changed[i] = Union(old, {s.X, s.Y, size, size});
    }
    const uint32_t colour = 0x204080u + (n & 0x7Fu);
    for (const TSprite& s : sprites)
      for (int y = 0; y < size; ++y) {
        uint32_t* row = px + (s.Y + y) * stride + s.X;
        std::fill(row + spans[static_cast<size_t>(y)].first,
                  row + spans[static_cast<size_t>(y)].second, colour);
      }
    for (const TBox& b : changed)
      XShmPutImage(dpy, win, gc, frame.Image, b.X, b.Y, b.X, b.Y, static_cast<unsigned>(b.W),
                   static_cast<unsigned>(b.H), False);
    XSync(dpy, False);
    for (;;) {
      // What the sync read along with its reply, then what the sleep saw
      // come in: the connection is read only when it is readable.
      while (XEventsQueued(dpy, QueuedAlready) > 0) {
        XEvent e;
        XNextEvent(dpy, &e);
      }
      const int64_t left = start + interval - NowMs();
      if (left <= 0) break;
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(left)) > 0) XEventsQueued(dpy, QueuedAfterReading);
    }
  }
}
