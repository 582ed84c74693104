#include "backends/linux/DesktopCapture.h"

#include "backends/linux/SharedCapture.h"
#include "graphics/Graphics.h"

// gtest first: Xlib's macros (None, Bool, Status) break its templates.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrandr.h>

#include <memory>
#include <vector>

#include "tests/backends/linux/RootPattern.h"

// The root window is painted with a known pattern through its background, as
// a desktop without windows would show it.
class DesktopCaptureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Dpy = XOpenDisplay(nullptr);
    if (Dpy == nullptr) GTEST_SKIP() << "no X display";
  }
  void TearDown() override {
    if (Dpy == nullptr) return;
    XSetWindowBackground(Dpy, DefaultRootWindow(Dpy), BlackPixel(Dpy, DefaultScreen(Dpy)));
    XClearWindow(Dpy, DefaultRootWindow(Dpy));
    XCloseDisplay(Dpy);
  }
  static uint32_t Pattern(int x, int y) {
    return static_cast<uint32_t>((x * 7) & 0xFF) << 16 |
           static_cast<uint32_t>((y * 3) & 0xFF) << 8 | static_cast<uint32_t>((x ^ y) & 0xFF);
  }
  void PaintRoot(int w, int h) {
    ASSERT_EQ(DefaultDepth(Dpy, DefaultScreen(Dpy)), 24) << "the test screen must be 24-bit";
    PaintRootPattern(Dpy, w, h, 24, Pattern);
  }
  Display* Dpy = nullptr;
};

TEST_F(DesktopCaptureTest, PrimaryScreenOfASingleOutputIsTheWholeRoot) {
  TScreenRect r = PrimaryScreenRect(Dpy);
  EXPECT_EQ(r.X, 0);
  EXPECT_EQ(r.Y, 0);
  EXPECT_EQ(r.W, DisplayWidth(Dpy, DefaultScreen(Dpy)));
  EXPECT_EQ(r.H, DisplayHeight(Dpy, DefaultScreen(Dpy)));
}

TEST_F(DesktopCaptureTest, CopiesTheRootImageWordForWordIntoAStridedBuffer) {
  TScreenRect r = PrimaryScreenRect(Dpy);
  PaintRoot(r.W, r.H);
  const size_t stride = static_cast<size_t>(r.W) + 5;
  std::vector<uint32_t> buf(stride * r.H, 0xDEADBEEF);
  ASSERT_TRUE(CaptureRootRect(Dpy, r, buf.data(), stride));
  int wrong = 0;
  for (int y = 0; y < r.H; ++y)
    for (int x = 0; x < r.W; ++x) wrong += buf[y * stride + x] != Pattern(x, y);
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(buf[stride - 1], 0xDEADBEEFu) << "the padding past a row is not the copy's";
}

// Through shared memory the root's image becomes the bitmap's own pixels,
// word for word, the server's padding byte cleared; it comes in bands of a
// few hundred rows, so the rectangles cross their seams at other rows than
// their own. What the server cannot give, even of only the last band, leaves
// the bitmap as it was.
TEST_F(DesktopCaptureTest, SharedCopyBecomesTheBitmapsOwnPixels) {
  TScreenRect r = PrimaryScreenRect(Dpy);
  ASSERT_EQ(DefaultDepth(Dpy, DefaultScreen(Dpy)), 24);
  ASSERT_GE(r.H, 600) << "the test screen must be several bands tall";
  PaintRootPattern(Dpy, r.W, r.H, 24, [](int x, int y) { return 0xAB000000u | Pattern(x, y); });
  const TScreenRect cases[] = {r, {3, 5, r.W - 3, r.H - 5}, {r.W / 2, r.H / 3, 17, 9}};
  for (const TScreenRect& c : cases) {
    SCOPED_TRACE(testing::Message() << c.W << "x" << c.H << "+" << c.X << "+" << c.Y);
    TBitmap b(c.W, c.H);
    ASSERT_TRUE(CaptureRootShared(Dpy, c, b));
    ASSERT_EQ(b.Width(), c.W);
    ASSERT_EQ(b.Height(), c.H);
    int wrong = 0;
    for (int y = 0; y < c.H; ++y)
      for (int x = 0; x < c.W; ++x) wrong += b.ScanLine(y)[x] != Pattern(c.X + x, c.Y + y);
    EXPECT_EQ(wrong, 0);
  }

  for (const TScreenRect& off : {TScreenRect{r.W - 2, 0, 4, 4}, TScreenRect{0, 40, r.W, r.H}}) {
    TBitmap kept(4, 4);
    kept.Canvas().Brush.Color = clRed;
    kept.Canvas().FillRect(Rect(0, 0, 4, 4));
    EXPECT_FALSE(CaptureRootShared(Dpy, off, kept)) << "off the root at " << off.X << "," << off.Y;
    ASSERT_EQ(kept.Width(), 4);
    EXPECT_EQ(kept.Canvas().Pixels(3, 3), clRed);
  }
}

// The copy stays with the server until its first showing, which goes
// straight from it to a window that takes its words (depth and channels) and
// fills the window's own pixels meanwhile; once shown, or on a window that
// does not take its words, or where the source is not the copy, the pixels
// are only copied, for the caller to show. Its connection's end forgets it.
TEST_F(DesktopCaptureTest, KeptCopyIsShownOnceStraightFromTheServer) {
  const TScreenRect r{0, 0, 320, 200};
  PaintRoot(r.W, r.H);
  TBitmap desktop(r.W, r.H);
  ASSERT_TRUE(CaptureRootShared(Dpy, r, desktop));
  auto window = [&](const XVisualInfo* Vi) {
    XSetWindowAttributes a{};
    a.override_redirect = True;
    a.background_pixel = 0;
    a.border_pixel = 0;
    unsigned long mask = CWOverrideRedirect | CWBackPixel | CWBorderPixel;
    if (Vi != nullptr) {
      a.colormap = XCreateColormap(Dpy, DefaultRootWindow(Dpy), Vi->visual, AllocNone);
      mask |= CWColormap;
    }
    Window w = XCreateWindow(Dpy, DefaultRootWindow(Dpy), 0, 0, r.W, r.H, 0,
                             Vi != nullptr ? Vi->depth : CopyFromParent, InputOutput,
                             Vi != nullptr ? Vi->visual : CopyFromParent, mask, &a);
    XMapRaised(Dpy, w);
    XSync(Dpy, False);
    return w;
  };
  auto shows = [&](Window W) {
    XImage* img = XGetImage(Dpy, W, 0, 0, r.W, r.H, 0xFFFFFF, ZPixmap);
    int wrong = img == nullptr ? 1 : 0;
    for (int y = 0; img != nullptr && y < r.H; ++y)
      for (int x = 0; x < r.W; ++x) wrong += (XGetPixel(img, x, y) & 0xFFFFFF) != Pattern(x, y);
    if (img != nullptr) XDestroyImage(img);
    return wrong == 0;
  };
  auto holdsDesktop = [&](const TBitmap& B) {
    int wrong = 0;
    for (int y = 0; y < r.H; ++y)
      for (int x = 0; x < r.W; ++x) wrong += B.ScanLine(y)[x] != Pattern(x, y);
    return wrong == 0;
  };
  TBitmap lent(r.W, r.H);

  // Not shown, the copy still kept: a window gone, one of another depth,
  // and a source that is not the copy.
  Window gone = window(nullptr);
  XDestroyWindow(Dpy, gone);
  EXPECT_FALSE(ShowKeptCopy(gone, desktop, lent));
  EXPECT_TRUE(holdsDesktop(lent));
  XVisualInfo deep{};
  if (XMatchVisualInfo(Dpy, DefaultScreen(Dpy), 32, TrueColor, &deep) != 0) {
    Window w = window(&deep);
    lent.Canvas().Brush.Color = clRed;
    lent.Canvas().FillRect(Rect(0, 0, r.W, r.H));
    EXPECT_FALSE(ShowKeptCopy(w, desktop, lent)) << "a 32-bit window";
    EXPECT_TRUE(holdsDesktop(lent));
    XDestroyWindow(Dpy, w);
  }
  Window w = window(nullptr);
  TBitmap other(r.W, r.H);
  other.Canvas().Draw(0, 0, desktop);
  EXPECT_FALSE(ShowKeptCopy(w, other, lent));
  EXPECT_FALSE(shows(w));

  lent.Canvas().Brush.Color = clRed;
  lent.Canvas().FillRect(Rect(0, 0, r.W, r.H));
  ASSERT_TRUE(ShowKeptCopy(w, desktop, lent));
  EXPECT_TRUE(shows(w));
  EXPECT_TRUE(holdsDesktop(lent));
  EXPECT_FALSE(ShowKeptCopy(w, desktop, lent)) << "let go once shown";
  XDestroyWindow(Dpy, w);

  // Kept on a connection that then closes: nothing of it is used after.
  Display* second = XOpenDisplay(nullptr);
  ASSERT_NE(second, nullptr);
  auto copy = std::make_unique<TBitmap>(r.W, r.H);
  ASSERT_TRUE(CaptureRootShared(second, r, *copy));
  XCloseDisplay(second);
  w = window(nullptr);
  EXPECT_FALSE(ShowKeptCopy(w, *copy, lent));
  EXPECT_TRUE(holdsDesktop(lent));
  copy.reset();
  XDestroyWindow(Dpy, w);
}

// Once shown, the copy moves word for word to memory of the process's own in huge pages,
// where the system gives them, and lets go of its segment; a bitmap that is no capture stays
// where it is.
TEST_F(DesktopCaptureTest, CaptureMovesToHugePagesWordForWord) {
  const TScreenRect r{0, 0, 320, 200};
  PaintRoot(r.W, r.H);
  TBitmap copy(r.W, r.H);
  ASSERT_TRUE(CaptureRootShared(Dpy, r, copy));
  TBitmap other(16, 16);
  const uint32_t* otherPixels = other.ScanLine(0);
  EXPECT_FALSE(MoveCaptureToHugePages(other));
  EXPECT_EQ(other.ScanLine(0), otherPixels);

  const uint32_t* shared = copy.ScanLine(0);
  if (MoveCaptureToHugePages(copy)) {
    EXPECT_NE(copy.ScanLine(0), shared);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(copy.ScanLine(0)) % (uintptr_t{2} << 20), 0u);
    EXPECT_EQ(copy.Stride(), copy.Width());
    EXPECT_FALSE(MoveCaptureToHugePages(copy)) << "moved once";
  } else {
    EXPECT_EQ(copy.ScanLine(0), shared) << "no huge pages here: the copy stays";
  }
  ASSERT_EQ(copy.Width(), r.W);
  int wrong = 0;
  for (int y = 0; y < r.H; ++y)
    for (int x = 0; x < r.W; ++x) wrong += copy.ScanLine(y)[x] != Pattern(x, y);
  EXPECT_EQ(wrong, 0);
}

// Two monitors side by side, the right one primary, as RandR reports a
// desktop spread over two screens.
TEST_F(DesktopCaptureTest, PrimaryOfSeveralMonitorsIsCopiedFromItsOwnCorner) {
  int ev = 0, err = 0, major = 0, minor = 0;
  if (!XRRQueryExtension(Dpy, &ev, &err) || !XRRQueryVersion(Dpy, &major, &minor) ||
      (major == 1 && minor < 5))
    GTEST_SKIP() << "the server has no RandR monitors";
  const int w = DisplayWidth(Dpy, DefaultScreen(Dpy)), h = DisplayHeight(Dpy, DefaultScreen(Dpy));
  PaintRoot(w, h);
  Atom names[2] = {XInternAtom(Dpy, "PG-LEFT", False), XInternAtom(Dpy, "PG-RIGHT", False)};
  for (int i = 0; i < 2; ++i) {
    XRRMonitorInfo* m = XRRAllocateMonitor(Dpy, 0);
    m->name = names[i];
    m->primary = i == 1;
    m->x = i * (w / 2);
    m->y = 0;
    m->width = w / 2;
    m->height = h;
    m->mwidth = 100;
    m->mheight = 100;
    XRRSetMonitor(Dpy, DefaultRootWindow(Dpy), m);
    XRRFreeMonitors(m);
  }
  XSync(Dpy, False);
  TScreenRect r = PrimaryScreenRect(Dpy);
  for (Atom n : names) XRRDeleteMonitor(Dpy, DefaultRootWindow(Dpy), n);
  XSync(Dpy, False);
  EXPECT_EQ(r.X, w / 2);
  EXPECT_EQ(r.Y, 0);
  EXPECT_EQ(r.W, w / 2);
  EXPECT_EQ(r.H, h);
  std::vector<uint32_t> buf(static_cast<size_t>(r.W) * r.H);
  ASSERT_TRUE(CaptureRootRect(Dpy, r, buf.data(), r.W));
  EXPECT_EQ(buf[0], Pattern(w / 2, 0)) << "the copy starts at the monitor's corner";
  EXPECT_EQ(buf.back(), Pattern(w - 1, h - 1));
}

TEST_F(DesktopCaptureTest, NoImageToBeHadLeavesBlackAndTheProgramRunning) {
  TScreenRect r = PrimaryScreenRect(Dpy);
  PaintRoot(r.W, r.H);
  TScreenRect outside{r.W - 10, r.H - 10, 40, 40};  // reaches past the root: BadMatch
  std::vector<uint32_t> buf(40 * 40, 0xDEADBEEF);
  EXPECT_FALSE(CaptureRootRect(Dpy, outside, buf.data(), 40));
  for (uint32_t p : buf) ASSERT_EQ(p, 0u);
  EXPECT_FALSE(CaptureRootRect(nullptr, TScreenRect{0, 0, 40, 40}, buf.data(), 40));
}
