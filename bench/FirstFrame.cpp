// How soon a program covers the screen, as the X server sees it, and how much
// memory it then holds: starts the program, watches the windows it makes
// with the DAMAGE extension and notes the moment one of the screen's size
// has been drawn over wholly (the saver's first full present), then, a
// while later, the program's resident memory. Prints one line of figures
// and ends the program (SIGTERM). Run through bench/saver_start.sh.
//   pelgrim-first-frame [--hack] [--settle MS] -- PROGRAM ARGS...
// With --hack it makes a window of the screen's size itself, as a
// screen-saver host does, with the host's screenshot of the desktop on it
// (XScreenSaver's _SCREENSAVER_SCREENSHOT), and gives the program its id in
// place of an argument "{WINDOW}".
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

// Last: Xlib's macros (Bool, Status, None) would clash with names above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

namespace {

double NowMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) * 1e-6;
}

// Which 16 x 16 cells of a window have been drawn over.
struct TCoverage {
  static constexpr int Cell = 16;
  int W = 0, H = 0, Left = 0;
  std::vector<char> Cells;
  void Reset(int AW, int AH) {
    W = AW;
    H = AH;
    Cells.assign(static_cast<size_t>((W + Cell - 1) / Cell) * ((H + Cell - 1) / Cell), 0);
    Left = static_cast<int>(Cells.size());
  }
  // Marks the cells that the rectangle covers, those at the window's edges
  // counting as whole.
  void Add(int X, int Y, int RW, int RH) {
    const int cols = (W + Cell - 1) / Cell;
    for (int cy = 0; cy * Cell < H; ++cy)
      for (int cx = 0; cx < cols; ++cx) {
        const int l = cx * Cell, t = cy * Cell;
        const int r = std::min(l + Cell, W), b = std::min(t + Cell, H);
        char& c = Cells[static_cast<size_t>(cy * cols + cx)];
        if (c == 0 && l >= X && t >= Y && r <= X + RW && b <= Y + RH) {
          c = 1;
          --Left;
        }
      }
  }
};

struct TWatched {
  Damage Dmg = 0;
  TCoverage Cover;
};

// Resident memory of a process, in KiB, by kind (VmRSS, RssAnon, RssFile,
// RssShmem of /proc/PID/status).
std::map<std::string, long> Resident(pid_t Pid) {
  std::map<std::string, long> out;
  std::ifstream f("/proc/" + std::to_string(Pid) + "/status");
  std::string key;
  long value = 0;
  std::string unit;
  while (f >> key) {
    if (key == "VmRSS:" || key == "RssAnon:" || key == "RssFile:" || key == "RssShmem:") {
      f >> value >> unit;
      out[key.substr(0, key.size() - 1)] = value;
    } else {
      f.ignore(1 << 20, '\n');
    }
  }
  return out;
}

// Windows the program makes and ends as it likes (an input-only one, one
// already gone) refuse to be watched; they are not the screen's cover.
int IgnoreErrors(Display*, XErrorEvent*) {
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  bool hack = false;
  int settle = 2000;
  int i = 1;
  for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
    if (std::strcmp(argv[i], "--hack") == 0) hack = true;
    if (std::strcmp(argv[i], "--settle") == 0 && i + 1 < argc) settle = std::atoi(argv[++i]);
  }
  if (i + 1 >= argc) {
    std::fprintf(stderr, "usage: pelgrim-first-frame [--hack] [--settle MS] -- PROGRAM ARGS...\n");
    return 2;
  }
  std::vector<std::string> args(argv + i + 1, argv + argc);

  Display* dpy = XOpenDisplay(nullptr);
  if (dpy == nullptr) {
    std::fprintf(stderr, "pelgrim-first-frame: no X display\n");
    return 1;
  }
  int dmgEvent = 0, dmgError = 0;
  if (!XDamageQueryExtension(dpy, &dmgEvent, &dmgError)) {
    std::fprintf(stderr, "pelgrim-first-frame: the X server has no DAMAGE extension\n");
    return 1;
  }
  const int scr = DefaultScreen(dpy);
  const int sw = DisplayWidth(dpy, scr), sh = DisplayHeight(dpy, scr);
  const Window root = RootWindow(dpy, scr);
  XSelectInput(dpy, root, SubstructureNotifyMask);
  XSetErrorHandler(IgnoreErrors);

  std::map<Window, TWatched> watched;
  auto watch = [&](Window w, int W, int H) {
    TWatched& t = watched[w];
    if (t.Dmg == 0) t.Dmg = XDamageCreate(dpy, w, XDamageReportRawRectangles);
    t.Cover.Reset(W, H);
  };
  if (hack) {
    // The desktop as the host found it, before it covered the screen.
    const Pixmap shot =
        XCreatePixmap(dpy, root, static_cast<unsigned>(sw), static_cast<unsigned>(sh),
                      static_cast<unsigned>(DefaultDepth(dpy, scr)));
    XGCValues v{};
    v.subwindow_mode = IncludeInferiors;
    GC gc = XCreateGC(dpy, shot, GCSubwindowMode, &v);
    XCopyArea(dpy, root, shot, gc, 0, 0, static_cast<unsigned>(sw), static_cast<unsigned>(sh), 0,
              0);
    XFreeGC(dpy, gc);
    XSetWindowAttributes a{};
    a.override_redirect = True;
    a.background_pixel = BlackPixel(dpy, scr);
    const Window host = XCreateWindow(dpy, root, 0, 0, static_cast<unsigned>(sw),
                                      static_cast<unsigned>(sh), 0, CopyFromParent, InputOutput,
                                      CopyFromParent, CWOverrideRedirect | CWBackPixel, &a);
    XChangeProperty(dpy, host, XInternAtom(dpy, "_SCREENSAVER_SCREENSHOT", False), XA_PIXMAP, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&shot), 1);
    XMapRaised(dpy, host);
    XSync(dpy, False);
    // The host's own background is drawn on the map; only what comes after
    // counts.
    watch(host, sw, sh);
    XSync(dpy, False);
    for (XEvent e; XPending(dpy) > 0;) XNextEvent(dpy, &e);
    watched[host].Cover.Reset(sw, sh);
    char id[32];
    std::snprintf(id, sizeof id, "0x%lx", host);
    for (std::string& a2 : args)
      if (a2 == "{WINDOW}") a2 = id;
  }
  XSync(dpy, False);

  const double t0 = NowMs();
  const pid_t child = fork();
  if (child < 0) return 1;
  if (child == 0) {
    std::vector<char*> cargs;
    for (std::string& a : args) cargs.push_back(a.data());
    cargs.push_back(nullptr);
    execvp(cargs[0], cargs.data());
    std::perror("exec");
    _exit(127);
  }

  double first = -1;
  const int fd = ConnectionNumber(dpy);
  while (first < 0 && NowMs() - t0 < 20000) {
    while (XPending(dpy) > 0 && first < 0) {
      XEvent e;
      XNextEvent(dpy, &e);
      if (e.type == CreateNotify && e.xcreatewindow.parent == root) {
        watch(e.xcreatewindow.window, e.xcreatewindow.width, e.xcreatewindow.height);
      } else if (e.type == ConfigureNotify) {
        auto it = watched.find(e.xconfigure.window);
        if (it != watched.end() &&
            (e.xconfigure.width != it->second.Cover.W || e.xconfigure.height != it->second.Cover.H))
          it->second.Cover.Reset(e.xconfigure.width, e.xconfigure.height);
      } else if (e.type == dmgEvent + XDamageNotify) {
        const auto& d = reinterpret_cast<const XDamageNotifyEvent&>(e);
        auto it = watched.find(d.drawable);
        if (it == watched.end()) continue;
        TCoverage& c = it->second.Cover;
        c.Add(d.area.x, d.area.y, d.area.width, d.area.height);
        if (c.Left == 0 && c.W >= sw && c.H >= sh) first = NowMs() - t0;
      }
    }
    if (first >= 0) break;
    int status = 0;
    if (waitpid(child, &status, WNOHANG) == child) {
      std::fprintf(stderr, "pelgrim-first-frame: the program ended before it covered the screen\n");
      return 1;
    }
    pollfd p{fd, POLLIN, 0};
    poll(&p, 1, 50);
  }
  if (first < 0) {
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    std::fprintf(stderr, "pelgrim-first-frame: nothing covered the screen in 20 s\n");
    return 1;
  }
  // Memory once the program runs steadily.
  usleep(static_cast<useconds_t>(settle) * 1000);
  std::map<std::string, long> rss = Resident(child);
  kill(child, SIGTERM);
  waitpid(child, nullptr, 0);
  std::printf("first_frame_ms %.1f rss_kib %ld anon_kib %ld file_kib %ld shmem_kib %ld\n", first,
              rss["VmRSS"], rss["RssAnon"], rss["RssFile"], rss["RssShmem"]);
  return 0;
}
