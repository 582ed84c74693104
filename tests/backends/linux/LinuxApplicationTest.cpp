#include "backends/linux/LinuxApplication.h"
#include "backends/linux/SdlWindow.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>

// After gtest: Xlib's macros (None, Bool, Status) break its templates.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace {

class TCounted : public TWindowEvents {
 public:
  int Paints = 0, Closes = 0, Moves = 0;
  TCloseAction Answer = caHide;
  void WindowActivate() override {}
  void WindowPaint() override { ++Paints; }
  void WindowMouseMove(TShiftState, int32_t, int32_t) override { ++Moves; }
  void WindowKeyDown(uint16_t&, TShiftState) override {}
  void WindowClick() override {}
  void WindowClose(TCloseAction& Action) override {
    ++Closes;
    Action = Answer;
  }
};

TWindowStyle Style() {
  TWindowStyle s;
  s.Caption = "PgTest";
  s.ClientWidth = 64;
  s.ClientHeight = 48;
  return s;
}

// An SDL event for the window behind Handle, as SDL queues one.
void QueueWindowEvent(THandle Handle, uint8_t Event) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = Event;
  e.window.windowID = static_cast<uint32_t>(Handle);
  SDL_PushEvent(&e);
}

}  // namespace

class LinuxApplicationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!InitSdlVideo()) GTEST_SKIP() << "no display";
  }
  void TearDown() override {
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  TLinuxApplication App;
};

// The first window made is the main one: the loop ends when it closes, by the
// form's own Close or by the window manager's close request, and not while
// its form keeps it open.
TEST_F(LinuxApplicationTest, RunEndsWhenTheMainWindowCloses) {
  TCounted mainEvents, otherEvents;
  auto main = App.CreateFormWindow(Style(), mainEvents);
  ASSERT_NE(main, nullptr);
  auto other = App.CreateFormWindow(Style(), otherEvents);
  ASSERT_NE(other, nullptr);
  EXPECT_FALSE(App.Terminated());

  other->Close();
  EXPECT_FALSE(App.Terminated()) << "another window closing ends nothing";

  mainEvents.Answer = caNone;
  QueueWindowEvent(main->Handle(), SDL_WINDOWEVENT_CLOSE);
  App.ProcessMessages();
  EXPECT_EQ(mainEvents.Closes, 1);
  EXPECT_FALSE(App.Terminated()) << "the form kept its window";

  mainEvents.Answer = caHide;
  QueueWindowEvent(main->Handle(), SDL_WINDOWEVENT_CLOSE);
  App.Run();  // returns at once: the close request is dispatched first
  EXPECT_EQ(mainEvents.Closes, 2);
  EXPECT_TRUE(App.Terminated());
}

// A form may let go of its window while events for it are still queued:
// they reach neither the freed window nor its form, and a main window let go
// of ends the loop as closing it does.
TEST_F(LinuxApplicationTest, AWindowLetGoOfGetsNoMoreEvents) {
  TCounted mainEvents, otherEvents;
  auto main = App.CreateFormWindow(Style(), mainEvents);
  auto other = App.CreateFormWindow(Style(), otherEvents);
  ASSERT_NE(main, nullptr);
  ASSERT_NE(other, nullptr);
  QueueWindowEvent(other->Handle(), SDL_WINDOWEVENT_EXPOSED);
  QueueWindowEvent(main->Handle(), SDL_WINDOWEVENT_EXPOSED);
  other.reset();
  App.ProcessMessages();
  EXPECT_EQ(otherEvents.Paints, 0);
  EXPECT_GE(mainEvents.Paints, 1);

  main.reset();
  EXPECT_TRUE(App.Terminated());
}

// The wait sleeps until the X server sends something or the time is up (it
// never spins), and what the server sent is dispatched after it.
TEST_F(LinuxApplicationTest, TheWaitSleepsUntilInputComes) {
  Display* d = XOpenDisplay(nullptr);
  ASSERT_NE(d, nullptr);
  TCounted events;
  TWindowStyle s = Style();
  s.Borderless = true;
  s.ClientWidth = DisplayWidth(d, DefaultScreen(d));
  s.ClientHeight = DisplayHeight(d, DefaultScreen(d));
  auto w = App.CreateFormWindow(s, events);
  ASSERT_NE(w, nullptr);
  w->Show();
  for (int i = 0; i < 5; ++i) {
    App.ProcessMessages();
    App.WaitMessage(50);
  }
  App.ProcessMessages();

  uint32_t start = SDL_GetTicks();
  App.WaitMessage(300);
  EXPECT_GE(SDL_GetTicks() - start, 290u) << "nothing came: slept out the time";
  App.ProcessMessages();
  EXPECT_EQ(events.Moves, 0);

  // Under the window, which covers the screen.
  XTestFakeRelativeMotionEvent(d, 5, 5, CurrentTime);
  XSync(d, False);
  start = SDL_GetTicks();
  App.WaitMessage(10000);
  EXPECT_LT(SDL_GetTicks() - start, 5000u) << "woken by the motion";
  App.ProcessMessages();
  EXPECT_EQ(events.Moves, 1);
  XCloseDisplay(d);
}
