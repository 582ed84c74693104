#include "backends/linux/SdlWindow.h"

// gtest first: Xlib's macros (None, Bool, Status) break its templates.
#include <gtest/gtest.h>

#include <SDL.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cstdlib>
#include <vector>

namespace {

// What the window told its form.
struct TSeen {
  int Moves = 0, Clicks = 0, Paints = 0;
  std::vector<uint16_t> Keys;
};

class TRecorder : public TWindowEvents {
 public:
  TSeen Seen;
  void WindowActivate() override {}
  void WindowPaint() override { ++Seen.Paints; }
  void WindowMouseMove(TShiftState, int32_t, int32_t) override { ++Seen.Moves; }
  void WindowKeyDown(uint16_t& Key, TShiftState) override { Seen.Keys.push_back(Key); }
  void WindowClick() override { ++Seen.Clicks; }
  void WindowClose(TCloseAction&) override {}
};

}  // namespace

// The real window on the test screen, driven through XTest as a user would.
class SdlWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Dpy = XOpenDisplay(nullptr);
    if (Dpy == nullptr) GTEST_SKIP() << "no X display";
    Rect = PrimaryScreenRect(Dpy);
    ASSERT_TRUE(Win.Create("PgSaver", Rect));
    Win.Show();
    Shown = Drain(300);
  }
  void TearDown() override {
    Win.Destroy();
    if (Dpy != nullptr) XCloseDisplay(Dpy);
  }
  // What the window passed on to its form in about Ms milliseconds, as the
  // application routes SDL's events to it.
  TSeen Drain(uint32_t Ms) {
    Events.Seen = {};
    const uint32_t start = SDL_GetTicks();
    for (;;) {
      SDL_Event e;
      while (SDL_PollEvent(&e) != 0)
        if (TSdlWindow::EventWindowId(e) == Win.WindowId()) Win.Dispatch(e);
      uint32_t gone = SDL_GetTicks() - start;
      if (gone >= Ms) return Events.Seen;
      SDL_WaitEventTimeout(nullptr, static_cast<int>(Ms - gone));
    }
  }
  Display* Dpy = nullptr;
  TScreenRect Rect;
  TScreenPoint Origin;
  TRecorder Events;
  TSdlWindow Win{Events, Origin};
  TSeen Shown;  // what the window saw as it appeared
};

TEST_F(SdlWindowTest, PresentedImageCoversThePrimaryScreen) {
  const size_t stride = static_cast<size_t>(Rect.W);
  std::vector<uint32_t> px(stride * Rect.H);
  for (int y = 0; y < Rect.H; ++y)
    for (int x = 0; x < Rect.W; ++x) px[y * stride + x] = (x & 0xFF) << 16 | (y & 0xFF) << 8 | 0x5A;
  const TRect all = ::Rect(0, 0, Rect.W, Rect.H);
  Win.PresentPixels(px.data(), Rect.W, Rect.H, stride, {&all, 1});
  Drain(100);
  XImage* img = XGetImage(Dpy, DefaultRootWindow(Dpy), 0, 0, Rect.W, Rect.H, AllPlanes, ZPixmap);
  ASSERT_NE(img, nullptr);
  int wrong = 0;
  for (int y = 0; y < Rect.H; ++y)
    for (int x = 0; x < Rect.W; ++x)
      wrong += (XGetPixel(img, x, y) & 0xFFFFFF) != px[y * stride + x];
  XDestroyImage(img);
  EXPECT_EQ(wrong, 0);
}

// Only the rectangles presented change on the screen, whether the image is a
// buffer of the caller's or the window surface's own pixels.
TEST_F(SdlWindowTest, PresentedRectanglesAloneChangeOnTheScreen) {
  auto screen = [&](int x, int y) {
    XImage* img = XGetImage(Dpy, DefaultRootWindow(Dpy), x, y, 1, 1, AllPlanes, ZPixmap);
    const unsigned long p = img ? XGetPixel(img, 0, 0) & 0xFFFFFF : 0xFFFFFFFF;
    if (img) XDestroyImage(img);
    return p;
  };
  const size_t stride = static_cast<size_t>(Rect.W) + 5;
  std::vector<uint32_t> px(stride * Rect.H, 0x102030);
  const TRect all = ::Rect(0, 0, Rect.W, Rect.H);
  Win.PresentPixels(px.data(), Rect.W, Rect.H, stride, {&all, 1});
  Drain(50);
  std::fill(px.begin(), px.end(), 0x405060);
  const TRect two[] = {::Rect(10, 10, 30, 20), ::Rect(100, 50, 101, 51)};
  Win.PresentPixels(px.data(), Rect.W, Rect.H, stride, two);
  Drain(50);
  EXPECT_EQ(screen(10, 10), 0x405060u);
  EXPECT_EQ(screen(29, 19), 0x405060u);
  EXPECT_EQ(screen(100, 50), 0x405060u);
  EXPECT_EQ(screen(30, 10), 0x102030u) << "right of the first rectangle";
  EXPECT_EQ(screen(101, 50), 0x102030u);
  EXPECT_EQ(screen(500, 300), 0x102030u);

  TPixelBuffer own;
  ASSERT_TRUE(Win.FramePixels(own)) << "a 24-bit screen lends its surface";
  ASSERT_EQ(own.Width, Rect.W);
  ASSERT_EQ(own.Height, Rect.H);
  for (int y = 0; y < own.Height; ++y)
    std::fill(own.Pixels + size_t(y) * own.Stride, own.Pixels + size_t(y) * own.Stride + own.Width,
              0x708090u);
  const TRect one = ::Rect(200, 100, 210, 110);
  Win.PresentPixels(own.Pixels, own.Width, own.Height, size_t(own.Stride), {&one, 1});
  Drain(50);
  EXPECT_EQ(screen(205, 105), 0x708090u) << "shown from the surface itself";
  EXPECT_EQ(screen(500, 300), 0x102030u) << "the rest not presented yet";
}

TEST_F(SdlWindowTest, UserInputBecomesTheSaversEvents) {
  // Each pointer motion is one mouse-move event.
  for (int i = 0; i < 3; ++i) XTestFakeMotionEvent(Dpy, -1, 100 + 7 * i, 200, CurrentTime);
  XSync(Dpy, False);
  TSeen ev = Drain(200);
  EXPECT_EQ(ev.Moves, 3);
  EXPECT_EQ(ev.Clicks, 0);

  // A right click is no click.
  XTestFakeButtonEvent(Dpy, 3, True, CurrentTime);
  XTestFakeButtonEvent(Dpy, 3, False, CurrentTime);
  XSync(Dpy, False);
  ev = Drain(200);
  EXPECT_EQ(ev.Clicks, 0);
  EXPECT_EQ(ev.Moves, 0);

  XTestFakeButtonEvent(Dpy, 1, True, CurrentTime);
  XSync(Dpy, False);
  EXPECT_EQ(Drain(100).Clicks, 0) << "a press alone is no click";
  XTestFakeButtonEvent(Dpy, 1, False, CurrentTime);
  XSync(Dpy, False);
  EXPECT_EQ(Drain(200).Clicks, 1);

  KeyCode q = XKeysymToKeycode(Dpy, XK_q);
  XTestFakeKeyEvent(Dpy, q, True, CurrentTime);
  XTestFakeKeyEvent(Dpy, q, False, CurrentTime);
  XSync(Dpy, False);
  ev = Drain(200);
  ASSERT_EQ(ev.Keys.size(), 1u);
  EXPECT_EQ(ev.Keys[0], 'Q') << "as a virtual-key code";
}

// The window covers the screen, so it appears under the pointer. Each test
// runs in a process of its own, so this is the first time SDL sees the
// pointer, which is when it reports it as a motion.
TEST_F(SdlWindowTest, AppearingUnderThePointerIsNoMouseMove) {
  EXPECT_EQ(Shown.Moves, 0);
  // The first real motion counts, however small.
  XTestFakeRelativeMotionEvent(Dpy, 1, 0, CurrentTime);
  XSync(Dpy, False);
  EXPECT_EQ(Drain(200).Moves, 1);
  // A window shown again under a pointer that has not moved sees no move.
  Win.Destroy();
  ASSERT_TRUE(Win.Create("PgSaver", Rect));
  Win.Show();
  EXPECT_EQ(Drain(300).Moves, 0);
}

TEST_F(SdlWindowTest, UncoveringTheWindowAsksForARepaint) {
  Window other = XCreateSimpleWindow(Dpy, DefaultRootWindow(Dpy), 50, 50, 200, 200, 0, 0, 0);
  XSetWindowAttributes a;
  a.override_redirect = True;
  XChangeWindowAttributes(Dpy, other, CWOverrideRedirect, &a);
  XMapRaised(Dpy, other);
  XSync(Dpy, False);
  Drain(100);
  XDestroyWindow(Dpy, other);
  XSync(Dpy, False);
  EXPECT_GE(Drain(200).Paints, 1);
}

// SDL's wakeup message can reach a window that was just destroyed; the X
// error that answers it must not end the program.
// Sends a message to a window that no longer exists, as SDL's wakeup does
// when it races the saver's close.
static void SendToAGoneWindow() {
  Display* other = XOpenDisplay(nullptr);
  ASSERT_NE(other, nullptr);
  Window gone = XCreateSimpleWindow(other, DefaultRootWindow(other), 0, 0, 10, 10, 0, 0, 0);
  XDestroyWindow(other, gone);
  XClientMessageEvent msg{};
  msg.type = ClientMessage;
  msg.window = gone;
  msg.format = 32;
  XSendEvent(other, gone, False, NoEventMask, reinterpret_cast<XEvent*>(&msg));
  XSync(other, False);
  XCloseDisplay(other);
}

TEST_F(SdlWindowTest, MessageToAWindowAlreadyGoneDoesNotEndTheProgram) {
  SendToAGoneWindow();
  // Still here, and the window still works.
  std::vector<uint32_t> px(static_cast<size_t>(Rect.W) * Rect.H, 0x123456);
  const TRect all = ::Rect(0, 0, Rect.W, Rect.H);
  Win.PresentPixels(px.data(), Rect.W, Rect.H, static_cast<size_t>(Rect.W), {&all, 1});
  SUCCEED();
}

// SDL's video shutdown puts back the X error handler it found at start and
// then closes its wakeup connection, where a late BadWindow is reported: the
// error must not end the program there either.
TEST_F(SdlWindowTest, LateWakeupErrorAfterVideoShutdownDoesNotEndTheProgram) {
  Win.Destroy();
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  SendToAGoneWindow();
  ASSERT_TRUE(InitSdlVideo());
  ASSERT_TRUE(Win.Create("PgSaver", Rect));
}

// SDL's start reads no compose table, and leaves the user's setting of one as
// it found it, set or not.
TEST_F(SdlWindowTest, StartingVideoLeavesTheComposeSettingAsItWas) {
  Win.Destroy();
  for (const char* setting : {"/tmp/users-own.Compose", static_cast<const char*>(nullptr)}) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (setting != nullptr)
      setenv("XCOMPOSEFILE", setting, 1);
    else
      unsetenv("XCOMPOSEFILE");
    ASSERT_TRUE(InitSdlVideo());
    const char* now = std::getenv("XCOMPOSEFILE");
    if (setting != nullptr) {
      ASSERT_NE(now, nullptr);
      EXPECT_STREQ(now, setting);
    } else {
      EXPECT_EQ(now, nullptr);
    }
  }
}
