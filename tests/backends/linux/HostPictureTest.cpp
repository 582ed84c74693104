// The hack's desktop picture: where XScreenSaver's screenshot goes in a
// window, and the three sources in their order on the test's X screen.
#include "backends/linux/HostPicture.h"

#include "graphics/Graphics.h"

// gtest first: Xlib's macros (None, Bool, Status) break its templates.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <functional>
#include <memory>
#include <vector>

#include "graphics/Shrink.h"
#include "tests/backends/linux/RootPattern.h"

namespace {

struct TPlaceCase {
  const char* What;
  int32_t ShotW, ShotH;
  TScreenRect Window;
  TScreenRect From;
  int32_t ToX, ToY;
};

TEST(PlaceScreenshotTest, FollowsXScreenSaversRuleInEachDirection) {
  const TPlaceCase cases[] = {
      {"the window the shot was taken for",
       1920,
       1080,
       {0, 0, 1920, 1080},
       {0, 0, 1920, 1080},
       0,
       0},
      // Each screen's saver window gets a shot of its own size, at any place.
      {"a second screen's window", 1920, 1080, {1920, 0, 1920, 1080}, {0, 0, 1920, 1080}, 0, 0},
      {"a preview on part of the screen",
       1920,
       1080,
       {500, 300, 400, 300},
       {500, 300, 400, 300},
       0,
       0},
      {"a preview reaching past the shot",
       800,
       600,
       {700, 550, 300, 200},
       {700, 550, 100, 50},
       0,
       0},
      {"a preview partly left of the root",
       800,
       600,
       {-50, 10, 300, 200},
       {0, 10, 250, 200},
       50,
       0},
      {"a window larger than the shot", 800, 600, {0, 0, 1000, 700}, {0, 0, 800, 600}, 100, 50},
      {"larger across, smaller down", 800, 600, {100, 100, 1000, 300}, {0, 100, 800, 300}, 100, 0},
      {"a window away from the shot", 800, 600, {900, 0, 300, 200}, {0, 0, 0, 0}, 0, 0},
  };
  for (const TPlaceCase& c : cases) {
    const TShotPlacement p = PlaceScreenshot(c.ShotW, c.ShotH, c.Window);
    EXPECT_EQ((std::vector<int32_t>{p.From.X, p.From.Y, p.From.W, p.From.H, p.ToX, p.ToY}),
              (std::vector<int32_t>{c.From.X, c.From.Y, c.From.W, c.From.H, c.ToX, c.ToY}))
        << c.What;
  }
}

TEST(PlaceScreenshotTest, APreviewIsSmallerThanTheRootAndNoMonitorsSize) {
  const std::vector<TScreenRect> two{{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
  struct TCase {
    int32_t W, H;
    bool Preview;
  };
  const TCase cases[] = {
      {400, 300, true},    {1600, 900, true},   {1919, 1080, true},  {3200, 1080, false},
      {1920, 1080, false}, {1280, 1024, false}, {4000, 2000, false}, {3200, 900, true},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(IsPreviewSize(c.W, c.H, 3200, 1080, two), c.Preview) << c.W << "x" << c.H;
}

uint32_t RootPixel(int x, int y) {
  return static_cast<uint32_t>((x * 7) & 0xFF) << 16 | static_cast<uint32_t>((y * 3) & 0xFF) << 8 |
         static_cast<uint32_t>((x ^ y) & 0xFF);
}

uint32_t ShotPixel(int x, int y) {
  return RootPixel(x, y) ^ 0x00A05AC3;
}

class HostPictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Dpy = XOpenDisplay(nullptr);
    if (Dpy == nullptr) GTEST_SKIP() << "no X display";
    const int scr = DefaultScreen(Dpy);
    ASSERT_EQ(DefaultDepth(Dpy, scr), 24) << "the test screen must be 24-bit";
    W = DisplayWidth(Dpy, scr);
    H = DisplayHeight(Dpy, scr);
    PaintRootPattern(Dpy, W, H, 24, RootPixel);
  }
  void TearDown() override {
    if (Dpy == nullptr) return;
    for (Window w : Windows) XDestroyWindow(Dpy, w);
    if (Shot != None) XFreePixmap(Dpy, Shot);
    XSetWindowBackground(Dpy, DefaultRootWindow(Dpy), BlackPixel(Dpy, DefaultScreen(Dpy)));
    XClearWindow(Dpy, DefaultRootWindow(Dpy));
    XCloseDisplay(Dpy);
  }
  // A host's window, not mapped: what lies under it is the desktop.
  Window MakeWindow(int X, int Y, int Width, int Height) {
    XSetWindowAttributes a{};
    a.background_pixel = 0x203040;
    a.override_redirect = True;
    Window w = XCreateWindow(Dpy, DefaultRootWindow(Dpy), X, Y, Width, Height, 0, CopyFromParent,
                             InputOutput, CopyFromParent, CWBackPixel | CWOverrideRedirect, &a);
    Windows.push_back(w);
    return w;
  }
  // A screenshot of the whole screen on Win, as XScreenSaver leaves one.
  void PutScreenshot(Window Win) {
    const int scr = DefaultScreen(Dpy);
    Shot = XCreatePixmap(Dpy, DefaultRootWindow(Dpy), W, H, 24);
    XImage* img = XCreateImage(Dpy, DefaultVisual(Dpy, scr), 24, ZPixmap, 0, nullptr, W, H, 32, 0);
    img->data = static_cast<char*>(malloc(static_cast<size_t>(img->bytes_per_line) * H));
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) XPutPixel(img, x, y, ShotPixel(x, y));
    GC gc = XCreateGC(Dpy, Shot, 0, nullptr);
    XPutImage(Dpy, Shot, gc, img, 0, 0, 0, 0, W, H);
    XFreeGC(Dpy, gc);
    XDestroyImage(img);
    XChangeProperty(Dpy, Win, XInternAtom(Dpy, "_SCREENSAVER_SCREENSHOT", False), XA_PIXMAP, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&Shot), 1);
    XSync(Dpy, False);
  }
  // The whole screen's Pixel picture scaled down to fit Width x Height, as a
  // picture function like Pixel.
  template <typename TPixel>
  std::function<uint32_t(int, int)> Miniature(TPixel Pixel, int Width, int Height) {
    TBitmap whole(W, H);
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) whole.ScanLine(y)[x] = Pixel(x, y);
    auto small = std::make_shared<TBitmap>(Width, Height);
    DrawShrunk(*small, FitInside(W, H, Width, Height), whole);
    return [small](int x, int y) { return small->ScanLine(y)[x]; };
  }
  // Pixels of a Width x Height picture that are not Want(x + DX, y + DY).
  template <typename TWant>
  int Wrong(const std::vector<uint32_t>& Picture, int Width, int Height, TWant Want, int DX,
            int DY) {
    int wrong = 0;
    for (int y = 0; y < Height; ++y)
      for (int x = 0; x < Width; ++x)
        wrong += Picture[static_cast<size_t>(y) * Width + x] != Want(x + DX, y + DY);
    return wrong;
  }

  Display* Dpy = nullptr;
  int W = 0, H = 0;
  std::vector<Window> Windows;
  Pixmap Shot = None;
};

TEST_F(HostPictureTest, ScreenshotComesFirstThenTheRootInAPreviewThenBlack) {
  std::vector<uint32_t> px(400 * 300, 0xDEADBEEF);
  int32_t w = 0, h = 0;

  // A preview with XScreenSaver's screenshot: all of it, in little.
  Window preview = MakeWindow(100, 50, 400, 300);
  PutScreenshot(preview);
  ASSERT_TRUE(HostWindowSize(Dpy, preview, w, h));
  EXPECT_EQ(w, 400);
  EXPECT_EQ(h, 300);
  EXPECT_TRUE(IsPreviewWindow(Dpy, preview));
  ASSERT_TRUE(CaptureHostPicture(Dpy, preview, px.data(), 400, 300, 400));
  EXPECT_EQ(Wrong(px, 400, 300, Miniature(ShotPixel, 400, 300), 0, 0), 0);

  // Without one: the whole root's image.
  Window bare = MakeWindow(30, 40, 400, 300);
  ASSERT_TRUE(CaptureHostPicture(Dpy, bare, px.data(), 400, 300, 400));
  EXPECT_EQ(Wrong(px, 400, 300, Miniature(RootPixel, 400, 300), 0, 0), 0);
  // On XWayland, whose root shows nothing, the root is no source.
  EXPECT_FALSE(CaptureHostPicture(Dpy, bare, px.data(), 400, 300, 400, false));
  // Once the preview is on the screen, the root's image holds its own last
  // picture: no picture of the desktop.
  XMapWindow(Dpy, bare);
  XSync(Dpy, False);
  EXPECT_FALSE(CaptureHostPicture(Dpy, bare, px.data(), 400, 300, 400));
  XUnmapWindow(Dpy, bare);

  // A window over the whole screen would only show itself: black.
  Window cover = MakeWindow(0, 0, W, H);
  EXPECT_FALSE(IsPreviewWindow(Dpy, cover));
  std::vector<uint32_t> whole(static_cast<size_t>(W) * H, 0xDEADBEEF);
  EXPECT_FALSE(CaptureHostPicture(Dpy, cover, whole.data(), W, H, W));
  EXPECT_EQ(Wrong(
                whole, W, H, [](int, int) { return 0u; }, 0, 0),
            0);
  // ... unless XScreenSaver left its screenshot there.
  PutScreenshot(cover);
  ASSERT_TRUE(CaptureHostPicture(Dpy, cover, whole.data(), W, H, W));
  EXPECT_EQ(Wrong(whole, W, H, ShotPixel, 0, 0), 0);

  // The root itself shows the desktop, as it is, but on XWayland, whose root
  // shows nothing.
  EXPECT_FALSE(IsPreviewWindow(Dpy, DefaultRootWindow(Dpy)));
  ASSERT_TRUE(CaptureHostPicture(Dpy, DefaultRootWindow(Dpy), px.data(), 400, 300, 400));
  EXPECT_EQ(Wrong(px, 400, 300, RootPixel, 0, 0), 0);
  EXPECT_FALSE(CaptureHostPicture(Dpy, DefaultRootWindow(Dpy), px.data(), 400, 300, 400, false));
}

// A screenshot over all of a saver's window becomes the bitmap's own pixels;
// any other picture (a preview's miniature, a shot smaller than the window)
// is left to CaptureHostPicture, the bitmap untouched.
TEST_F(HostPictureTest, AScreenshotOverTheWholeWindowIsTakenStraightIntoTheBitmap) {
  Window cover = MakeWindow(0, 0, W, H);
  TBitmap b(W, H);
  EXPECT_FALSE(CaptureHostShotShared(Dpy, cover, b)) << "no screenshot yet";
  PutScreenshot(cover);
  ASSERT_TRUE(CaptureHostShotShared(Dpy, cover, b));
  std::vector<uint32_t> got;
  for (int y = 0; y < H; ++y) got.insert(got.end(), b.ScanLine(y), b.ScanLine(y) + W);
  EXPECT_EQ(Wrong(got, W, H, ShotPixel, 0, 0), 0);

  struct TCase {
    const char* What;
    int X, Y, Width, Height;
  };
  for (const TCase& c : {TCase{"a preview", 100, 50, 400, 300},
                         TCase{"a window larger than the shot", 0, 0, W + 40, H + 20}}) {
    Window w = MakeWindow(c.X, c.Y, c.Width, c.Height);
    PutScreenshot(w);
    TBitmap kept(c.Width, c.Height);
    kept.Canvas().Brush.Color = clRed;
    kept.Canvas().FillRect(Rect(0, 0, c.Width, c.Height));
    EXPECT_FALSE(CaptureHostShotShared(Dpy, w, kept)) << c.What;
    EXPECT_EQ(kept.Canvas().Pixels(0, 0), clRed) << c.What;
  }
}

TEST_F(HostPictureTest, AWindowOrScreenshotGoneReadsAsNoPicture) {
  Window w = MakeWindow(10, 10, 200, 100);
  PutScreenshot(w);
  // The screenshot freed by its host: the root instead.
  XFreePixmap(Dpy, Shot);
  Shot = None;
  XSync(Dpy, False);
  std::vector<uint32_t> px(200 * 100, 0xDEADBEEF);
  ASSERT_TRUE(CaptureHostPicture(Dpy, w, px.data(), 200, 100, 200));
  EXPECT_EQ(Wrong(px, 200, 100, Miniature(RootPixel, 200, 100), 0, 0), 0);
  // The window gone: no size, no picture, and the process lives on.
  XDestroyWindow(Dpy, w);
  Windows.clear();
  XSync(Dpy, False);
  int32_t width = 0, height = 0;
  EXPECT_FALSE(HostWindowSize(Dpy, w, width, height));
  EXPECT_FALSE(CaptureHostPicture(Dpy, w, px.data(), 200, 100, 200));
  EXPECT_EQ(Wrong(
                px, 200, 100, [](int, int) { return 0u; }, 0, 0),
            0);
}

}  // namespace
