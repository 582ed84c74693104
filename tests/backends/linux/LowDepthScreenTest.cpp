// The desktop copy and the present on a 16-bit screen, where neither can move
// words as they stand: each test runs a private Xvfb of that depth.
#include "backends/linux/DesktopCapture.h"
#include "backends/linux/HostPicture.h"
#include "backends/linux/HostWindow.h"
#include "backends/linux/SdlWindow.h"

// gtest first: Xlib's macros (None, Bool, Status) break its templates.
#include <gtest/gtest.h>

#include <SDL.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/backends/linux/RootPattern.h"

namespace {

constexpr int W = 320, H = 240;

// A 5-6-5 pixel and the 0x00RRGGBB word it stands for (each channel scaled
// to 8 bits, rounded).
uint16_t Pixel565(int x, int y) {
  return static_cast<uint16_t>((x % 32) << 11 | ((x + y) % 64) << 5 | (y % 32));
}
uint32_t Word(uint16_t p) {
  uint32_t r = p >> 11, g = (p >> 5) & 63, b = p & 31;
  return ((r * 255 + 15) / 31) << 16 | ((g * 255 + 31) / 63) << 8 | ((b * 255 + 15) / 31);
}

}  // namespace

namespace {

// A form's events, of which the window here only needs a place to send them.
class TQuietEvents : public TWindowEvents {
 public:
  void WindowActivate() override {}
  void WindowPaint() override {}
  void WindowMouseMove(TShiftState, int32_t, int32_t) override {}
  void WindowKeyDown(uint16_t&, TShiftState) override {}
  void WindowClick() override {}
  void WindowClose(TCloseAction&) override {}
};

}  // namespace

class LowDepthScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A busy machine's other X servers can make a start fail; the next try
    // takes another display number.
    for (int attempt = 0; attempt < 5 && Dpy == nullptr; ++attempt) StartServer();
    if (Server < 0) GTEST_SKIP() << "Xvfb could not be started";
    ASSERT_NE(Dpy, nullptr);
    ASSERT_EQ(DefaultDepth(Dpy, DefaultScreen(Dpy)), 16);
  }
  // Starts a 16-bit Xvfb and connects to it; Dpy stays null when it failed.
  void StartServer() {
    StopServer();
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    Server = fork();
    ASSERT_GE(Server, 0);
    if (Server == 0) {
      close(fds[0]);
      std::string fd = std::to_string(fds[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "320x240x16", "-nolisten",
             "tcp", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    char buf[16] = {};
    ssize_t n = read(fds[0], buf, sizeof buf - 1);
    close(fds[0]);
    if (n <= 0) {
      StopServer();
      return;
    }
    std::string display = ":" + std::to_string(std::atoi(buf));
    setenv("DISPLAY", display.c_str(), 1);
    Dpy = XOpenDisplay(display.c_str());
  }
  void StopServer() {
    if (Server <= 0) return;
    kill(Server, SIGTERM);
    waitpid(Server, nullptr, 0);
    Server = -1;
  }
  void TearDown() override {
    Win.Destroy();
    if (Dpy != nullptr) XCloseDisplay(Dpy);
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    StopServer();
  }
  Display* Dpy = nullptr;
  pid_t Server = -1;
  TScreenPoint Origin;
  TQuietEvents Events;
  TSdlWindow Win{Events, Origin};
};

TEST_F(LowDepthScreenTest, CopyScalesEachChannelToEightBits) {
  // The pattern is the root window's background, kept by this connection.
  PaintRootPattern(Dpy, W, H, 16, Pixel565);

  std::vector<uint32_t> buf(W * H);
  ASSERT_TRUE(CaptureRootRect(Dpy, PrimaryScreenRect(Dpy), buf.data(), W));
  int wrong = 0;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) wrong += buf[y * W + x] != Word(Pixel565(x, y));
  EXPECT_EQ(wrong, 0);
}

TEST_F(LowDepthScreenTest, PresentConvertsToTheScreensFormat) {
  ASSERT_TRUE(Win.Create("PgSaver", TScreenRect{0, 0, W, H}));
  Win.Show();
  std::vector<uint32_t> px(W * H);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) px[y * W + x] = Word(Pixel565(x, y));
  // Twice: the second present reuses what the first one set up.
  for (int i = 0; i < 2; ++i) {
    const TRect all = Rect(0, 0, W, H);
    Win.PresentPixels(px.data(), W, H, W, {&all, 1});
    SDL_Event e;
    for (uint32_t start = SDL_GetTicks(); SDL_GetTicks() - start < 200;) {
      while (SDL_PollEvent(&e) != 0) {
      }
      SDL_WaitEventTimeout(nullptr, 20);
    }
  }
  XImage* img = XGetImage(Dpy, DefaultRootWindow(Dpy), 0, 0, W, H, AllPlanes, ZPixmap);
  ASSERT_NE(img, nullptr);
  int wrong = 0;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) wrong += XGetPixel(img, x, y) != Pixel565(x, y);
  XDestroyImage(img);
  EXPECT_EQ(wrong, 0);
}

// As a hack: the host's 16-bit window lends no pixels and is drawn in its
// own format, and XScreenSaver's screenshot on it is read as words.
TEST_F(LowDepthScreenTest, HostWindowAndItsScreenshotAreConverted) {
  const Window w = XCreateSimpleWindow(Dpy, DefaultRootWindow(Dpy), 0, 0, W, H, 0, 0, 0);
  Pixmap shot = XCreatePixmap(Dpy, DefaultRootWindow(Dpy), W, H, 16);
  {
    XImage* img = XCreateImage(Dpy, DefaultVisual(Dpy, DefaultScreen(Dpy)), 16, ZPixmap, 0, nullptr,
                               W, H, 16, 0);
    img->data = static_cast<char*>(malloc(static_cast<size_t>(img->bytes_per_line) * H));
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) XPutPixel(img, x, y, Pixel565(x, y));
    GC gc = XCreateGC(Dpy, shot, 0, nullptr);
    XPutImage(Dpy, shot, gc, img, 0, 0, 0, 0, W, H);
    XFreeGC(Dpy, gc);
    XDestroyImage(img);
  }
  XChangeProperty(Dpy, w, XInternAtom(Dpy, "_SCREENSAVER_SCREENSHOT", False), XA_PIXMAP, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(&shot), 1);
  XMapWindow(Dpy, w);
  XSync(Dpy, False);

  TBitmap picture(W, H);
  ASSERT_TRUE(
      CaptureHostPicture(Dpy, w, picture.ScanLine(0), W, H, static_cast<size_t>(picture.Stride())));
  int wrong = 0;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) wrong += picture.ScanLine(y)[x] != Word(Pixel565(x, y));
  EXPECT_EQ(wrong, 0) << "the screenshot as words";

  {
    THostWindow host(Events, Dpy, w);
    std::string error;
    ASSERT_TRUE(host.Open(error)) << error;
    TPixelBuffer lent;
    EXPECT_FALSE(host.FramePixels(lent)) << "no pixels in the core's layout to lend";
    const TRect all = Rect(0, 0, W, H);
    host.PresentRects(picture, {&all, 1});
  }
  XImage* img = XGetImage(Dpy, w, 0, 0, W, H, AllPlanes, ZPixmap);
  ASSERT_NE(img, nullptr);
  wrong = 0;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) wrong += XGetPixel(img, x, y) != Pixel565(x, y);
  XDestroyImage(img);
  EXPECT_EQ(wrong, 0) << "the words back in the screen's format";
  XFreePixmap(Dpy, shot);
  XDestroyWindow(Dpy, w);
}
