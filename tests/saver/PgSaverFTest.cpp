// The saver window and its frame loop on the headless backend: the test
// clock, scripted messages and a scripted joystick.
#include "saver/PgSaverF.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>

#include "app/Main.h"
#include "settings/Settings.h"
#include "platform/headless/Headless.h"

namespace {

struct TFrame {
  uint32_t Start;       // tick counter of the frame (the headless clock stands still in it)
  int32_t ManualTicks;  // after the frame: 2 less than a frame with input set it to
  TKeys Keys;
  int64_t Dispatches;  // ProcessMessages calls so far
  size_t Waits;        // WaitMessage calls so far
  int32_t Cursor;
  std::vector<TRect> Rects;  // presented
};

// The real saver, with each frame of its loop observed as it is presented.
class TTestSaver : public TPgSaver {
 public:
  explicit TTestSaver(THeadlessServices& E) : Env(E) {
    Env.Application.OnPresent = [this](THeadlessWindow&, const TBitmap&,
                                       std::span<const TRect> Rects) {
      // The first paint shows the desktop before the loop starts.
      if (Presents++ == 0) return;
      THeadlessClock& c = Env.Clock;
      Frames.push_back({c.Start + static_cast<uint32_t>(c.Elapsed), Game().ManualTicks,
                        Game().Keys, Env.Application.Dispatches, Env.Application.Waits.size(),
                        Env.Application.CursorCount,
                        std::vector<TRect>(Rects.begin(), Rects.end())});
      if (AfterFrame) AfterFrame(Frames.size() - 1);
    };
  }
  ~TTestSaver() override { Env.Application.OnPresent = nullptr; }
  THeadlessServices& Env;
  int32_t Presents = 0;
  std::vector<TFrame> Frames;
  // Runs as frame N has been presented, before its wait.
  std::function<void(size_t)> AfterFrame;
};

void FillPattern(TBitmap& b, int32_t W, int32_t H) {
  b.SetSize(W, H);
  for (int32_t y = 0; y < H; ++y)
    for (int32_t x = 0; x < W; ++x)
      b.ScanLine(y)[x] = static_cast<uint32_t>((x * 3) << 16 | (y * 5) << 8 | ((x ^ y) & 0xFF));
}

bool SamePixels(const TBitmap& a, const TBitmap& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  for (int32_t y = 0; y < a.Height(); ++y)
    if (std::memcmp(a.ScanLine(y), b.ScanLine(y), static_cast<size_t>(a.Width()) * 4) != 0)
      return false;
  return true;
}

class PgSaverFTest : public ::testing::Test {
 protected:
  THeadlessServices Env;
  TBitmap Desktop;
  std::unique_ptr<TTestSaver> Saver;

  void SetUp() override {
    FillPattern(Desktop, 160, 120);
    Env.Desktop.SetImage(Desktop);
  }
  void Open() {
    Saver = std::make_unique<TTestSaver>(Env);
    std::string error;
    ASSERT_TRUE(Saver->Open(error)) << error;
  }
  // Quits by a key press at the end of frame N.
  void QuitAtFrame(size_t N) {
    Saver->AfterFrame = [this, N](size_t f) {
      if (f == N) Env.Application.Post(THeadlessMessage::KeyDown('Q'));
    };
  }
  THeadlessWindow& Window() { return *Env.Application.MainWindow; }
  void PlugInJoystick() {
    THeadlessJoy& j = Env.Joystick.Joys[0];
    j.Plugged = true;
    j.Range = {0, 65535, 0, 65535};
    j.Position = {32767, 32767, 0};
  }
};

TEST_F(PgSaverFTest, CreationCapturesTheDesktopBeforeShowingAnything) {
  Open();
  TGame& g = Saver->Game();
  EXPECT_EQ(Env.Application.CursorCount, -1);
  EXPECT_EQ(g.ScreenW, 160);
  EXPECT_EQ(g.ScreenH, 120);
  EXPECT_EQ(Saver->DesktopRect, Rect(0, 0, 160, 120));
  EXPECT_TRUE(SamePixels(*g.Background, Desktop));
  EXPECT_TRUE(SamePixels(*g.BackBuffer, Desktop));
  EXPECT_EQ(g.Interval, 50);
  EXPECT_EQ(g.ManaTotal, 50);
  EXPECT_TRUE(std::filesystem::exists(SettingsPath())) << "missing settings are written";

  THeadlessWindow& w = Window();
  EXPECT_FALSE(w.Visible);
  EXPECT_EQ(w.Presents, 0);
  EXPECT_EQ((std::array<int32_t, 4>{w.Left, w.Top, w.Width, w.Height}),
            (std::array<int32_t, 4>{0, 0, 160, 120}));
  EXPECT_EQ(w.Style.Caption, "PgSaver");
  EXPECT_TRUE(w.Style.Borderless);
  EXPECT_TRUE(w.Style.StayOnTop);
  EXPECT_EQ(w.Style.Color, clBlack);
  EXPECT_EQ((std::array<int32_t, 2>{w.Style.ClientWidth, w.Style.ClientHeight}),
            (std::array<int32_t, 2>{534, 342}))
      << "the design-time size until placed";

  ASSERT_NE(Saver->Pad, nullptr);
  auto* joy = dynamic_cast<TJoyStick*>(&Saver->Pad->Stick());
  ASSERT_NE(joy, nullptr);
  EXPECT_EQ(joy->JoyID, 0);
  EXPECT_FALSE(Saver->Pad->GetAutoUpdate());
}

TEST_F(PgSaverFTest, FourthMouseMoveQuitsAndTheCursorComesBack) {
  Open();
  for (uint64_t t : {10, 60, 110}) Env.Application.PostAfter(t, THeadlessMessage::MouseMove(1, 1));
  Env.Application.PostAfter(333, THeadlessMessage::MouseMove(2, 2));
  Env.Application.Run();
  EXPECT_EQ(Saver->MoveCount, 4);
  EXPECT_TRUE(Saver->Game().Quit);
  // The loop ended when the fourth move arrived, in the frame that began
  // at 300 ms.
  EXPECT_EQ(Env.Clock.Elapsed, 333u);
  ASSERT_EQ(Saver->Frames.size(), 7u);
  EXPECT_EQ(Saver->Frames.back().Start, 300u);
  EXPECT_TRUE(Window().Closed);
  EXPECT_FALSE(Env.Application.RunEndedIdle);
  EXPECT_EQ(Saver->Frames[3].Cursor, -1) << "hidden while the saver runs";
  EXPECT_EQ(Env.Application.CursorCount, 0);
}

TEST_F(PgSaverFTest, AnyKeyOrAClickQuits) {
  for (THeadlessMessage m : {THeadlessMessage::KeyDown(37), THeadlessMessage::KeyDown('Z'),
                             THeadlessMessage::KeyDown(13), THeadlessMessage::Click()}) {
    THeadlessServices env;
    env.Desktop.SetImage(Desktop);
    // The key is down for the whole system too: the saver's pad reads the
    // joystick, not the keyboard, so the autopilot does not rest.
    env.KeyState.Down = {m.Key};
    TTestSaver saver(env);
    std::string error;
    ASSERT_TRUE(saver.Open(error)) << error;
    env.Application.PostAfter(120, m);
    env.Application.Run();
    EXPECT_TRUE(saver.Game().Quit);
    EXPECT_EQ(env.Clock.Elapsed, 120u);
    EXPECT_EQ(saver.Frames.size(), 3u);
    for (const TFrame& f : saver.Frames) EXPECT_EQ(f.ManualTicks, 0);
  }
}

TEST_F(PgSaverFTest, HeldJoystickControlsFillKeysAndRestTheAutopilot) {
  PlugInJoystick();
  Open();
  Saver->Game().ManualTicks = 5;
  THeadlessJoy& j = Env.Joystick.Joys[0];
  struct TStep {
    uint32_t X, Y, Buttons;
    TKeys Keys;  // left, right, up, down, fire, bomb
  };
  const TStep steps[] = {
      {0, 32767, 0, {true, false, false, false, false, false}},
      {65535, 32767, 0, {false, true, false, false, false, false}},
      {32767, 0, 0, {false, false, true, false, false, false}},
      {32767, 65535, 0, {false, false, false, true, false, false}},
      {32767, 32767, 1, {false, false, false, false, true, false}},
      {32767, 32767, 2, {false, false, false, false, false, true}},
      {32767, 32767, 0, {false, false, false, false, false, false}},
  };
  // Each frame's joystick state is set at the end of the frame before, so
  // that the frame's one poll reads it.
  auto set = [&](size_t i) { j.Position = {steps[i].X, steps[i].Y, steps[i].Buttons}; };
  set(0);
  Saver->AfterFrame = [&](size_t f) {
    if (f + 1 < std::size(steps))
      set(f + 1);
    else
      Env.Application.Post(THeadlessMessage::Click());
  };
  Env.Application.Run();
  ASSERT_EQ(Saver->Frames.size(), std::size(steps));
  // Input sets 2000, the frame counts it to 1999 before the tick, and the
  // tick's own countdown leaves 1998.
  for (size_t i = 0; i + 1 < std::size(steps); ++i) {
    EXPECT_EQ(Saver->Frames[i].Keys, steps[i].Keys) << "frame " << i;
    EXPECT_EQ(Saver->Frames[i].ManualTicks, 1998) << "frame " << i;
  }
  EXPECT_EQ(Saver->Frames.back().Keys, steps[std::size(steps) - 1].Keys);
  EXPECT_EQ(Saver->Frames.back().ManualTicks, 1996) << "no input: two less a frame";
  EXPECT_EQ(j.PositionReads, static_cast<int32_t>(std::size(steps))) << "one poll per frame";
}

TEST_F(PgSaverFTest, LongFrameIsFollowedAtOnceAfterOneDispatch) {
  Open();
  Saver->AfterFrame = [this](size_t f) {
    if (f == 2) Env.Clock.Advance(80);  // this frame's work takes 80 ms
    if (f == 5) Env.Application.Post(THeadlessMessage::Click());
  };
  Env.Application.Run();
  const auto& fr = Saver->Frames;
  ASSERT_EQ(fr.size(), 6u);
  const uint32_t starts[] = {0, 50, 100, 180, 230, 280};
  for (size_t i = 0; i < fr.size(); ++i) EXPECT_EQ(fr[i].Start, starts[i]) << "frame " << i;
  EXPECT_EQ(fr[3].Dispatches - fr[2].Dispatches, 1) << "one dispatch, no more";
  EXPECT_EQ(fr[3].Waits, fr[2].Waits) << "no wait after the long frame";
  EXPECT_GE(fr[2].Dispatches - fr[1].Dispatches, 1);
}

TEST_F(PgSaverFTest, FramesKeepTheirLengthAcrossTheTickWrap) {
  Env.Clock.SetTickCount(0xFFFFFFFFu - 70);
  Open();
  QuitAtFrame(5);
  Env.Application.Run();
  const auto& fr = Saver->Frames;
  ASSERT_EQ(fr.size(), 6u);
  for (size_t i = 1; i < fr.size(); ++i) EXPECT_EQ(fr[i].Start - fr[i - 1].Start, 50u) << i;
  EXPECT_LT(fr[2].Start, fr[1].Start) << "the counter did wrap";
}

TEST_F(PgSaverFTest, RepaintDuringTheLoopDrawsNothing) {
  Open();
  Saver->AfterFrame = [this](size_t f) {
    if (f < 4) Env.Application.Post(THeadlessMessage::Paint());
    if (f == 4) Env.Application.Post(THeadlessMessage::Click());
  };
  Env.Application.Run();
  ASSERT_EQ(Saver->Frames.size(), 5u);
  // The first paint, then one present per frame and no more.
  EXPECT_EQ(Window().Presents, 1 + 5);
}

TEST_F(PgSaverFTest, TheWaitSleepsInsteadOfPolling) {
  Open();
  QuitAtFrame(40);
  Env.Application.Run();
  ASSERT_EQ(Saver->Frames.size(), 41u);
  EXPECT_EQ(Env.Clock.Elapsed, 40u * 50u);
  // One sleep per frame, each for the rest of the frame.
  const auto& waits = Env.Application.Waits;
  ASSERT_EQ(waits.size(), 40u);
  for (uint32_t w : waits) EXPECT_EQ(w, 50u);
  EXPECT_LE(Env.Clock.Reads, 41 * 3);
  EXPECT_LE(Env.Application.Dispatches, 41 * 3);
}

TEST_F(PgSaverFTest, MessagesWakeTheWaitWithoutEndingTheFrameEarly) {
  Open();
  // Two harmless messages in frame 1 split its wait in three.
  Env.Application.PostAfter(60, THeadlessMessage::MouseMove(0, 0));
  Env.Application.PostAfter(75, THeadlessMessage::MouseMove(0, 0));
  QuitAtFrame(3);
  Env.Application.Run();
  const auto& fr = Saver->Frames;
  ASSERT_EQ(fr.size(), 4u);
  EXPECT_EQ(fr[2].Start, 100u);
  EXPECT_EQ(std::vector<uint32_t>(Env.Application.Waits.begin(), Env.Application.Waits.begin() + 4),
            (std::vector<uint32_t>{50, 50, 40, 25}));
}

TEST_F(PgSaverFTest, WindowClosedFromOutsideEndsTheLoop) {
  Open();
  THeadlessMessage close;
  close.Kind = THeadlessMessage::hmClose;
  Env.Application.PostAfter(120, close);
  Env.Application.Run();
  EXPECT_EQ(Saver->Frames.size(), 3u);
  EXPECT_TRUE(Window().Closed);
  EXPECT_EQ(Env.Application.CursorCount, 0) << "shown once, not twice";
}

// Frames composed straight in the window's own pixels show, on the window,
// exactly what frames restored and presented whole would: the same game
// composed the full way runs beside the saver and is compared each frame.
TEST_F(PgSaverFTest, DirtyFramesInTheWindowsPixelsShowWhatFullFramesShow) {
  FillPattern(Desktop, 640, 480);
  Env.Desktop.SetImage(Desktop);
  Env.Application.WindowsLendPixels = true;
  Open();
  ASSERT_TRUE(Saver->Game().BackBuffer->Attached()) << "composed in the window's pixels";
  TGame full;
  {
    auto desktop = std::make_unique<TBitmap>(640, 480);
    desktop->Canvas().Draw(0, 0, Desktop);
    OpenWorld(full, std::move(desktop), Env.Clock.Seed);
    full.DirtyFrames = false;
  }
  std::vector<size_t> differing;
  Saver->AfterFrame = [&](size_t f) {
    full.RunFrame({});
    if (!SamePixels(Window().Screen, *full.BackBuffer)) differing.push_back(f);
    if (f == 400) Env.Application.Post(THeadlessMessage::Click());
  };
  Env.Application.Run();
  EXPECT_EQ(differing, std::vector<size_t>{}) << "frames whose picture differs";
  ASSERT_EQ(Saver->Frames.size(), 401u);
  EXPECT_EQ(Saver->Frames[0].Rects, std::vector<TRect>{Rect(0, 0, 640, 480)}) << "first frame";
  int64_t area = 0;
  for (const TFrame& f : Saver->Frames)
    for (const TRect& r : f.Rects) area += int64_t{r.Width()} * r.Height();
  EXPECT_LT(area, int64_t{640} * 480 * 401 / 4) << "the frames present only what changed";
  EXPECT_FALSE(Saver->Game().BackBuffer->Attached()) << "given back as the window went";
}

// After an expose, an activation or a resize the next frame shows the whole
// screen; a window of another size than the screen lends nothing, and new
// pixels after a resize are all drawn before they are shown.
TEST_F(PgSaverFTest, ExposeActivationAndResizeShowTheWholeScreenNext) {
  Env.Application.WindowsLendPixels = true;
  Open();
  const std::vector<TRect> whole{Rect(0, 0, 160, 120)};
  THeadlessMessage activate;
  activate.Kind = THeadlessMessage::hmActivate;
  Saver->AfterFrame = [&](size_t f) {
    if (f == 3) Env.Application.Post(THeadlessMessage::Paint());
    if (f == 6) Env.Application.Post(activate);
    if (f == 9) Env.Application.Post(THeadlessMessage::Resize(200, 150));
    if (f == 12) Env.Application.Post(THeadlessMessage::Resize(160, 120));
    if (f == 15) Env.Application.Post(THeadlessMessage::Click());
  };
  bool attachedWhileWrongSize = true;
  Saver->AfterFrame = [&, after = Saver->AfterFrame](size_t f) {
    if (f == 11) attachedWhileWrongSize = Saver->Game().BackBuffer->Attached();
    after(f);
  };
  Env.Application.Run();
  const auto& fr = Saver->Frames;
  ASSERT_EQ(fr.size(), 16u);
  for (size_t f : {0u, 4u, 7u, 10u, 13u}) EXPECT_EQ(fr[f].Rects, whole) << "frame " << f;
  for (size_t f : {2u, 5u, 8u, 14u}) EXPECT_NE(fr[f].Rects, whole) << "frame " << f;
  EXPECT_FALSE(attachedWhileWrongSize);
  const TBitmap& screen = Window().Screen;
  for (int32_t y = 0; y < screen.Height(); ++y)
    for (int32_t x = 0; x < screen.Width(); ++x)
      ASSERT_NE(screen.ScanLine(y)[x], THeadlessWindow::FreshPixel) << x << "," << y;
}

TEST_F(PgSaverFTest, FullFramesOnRequestRestoreAndPresentEverything) {
  setenv("PELGRIM_FULL_FRAMES", "1", 1);
  Env.Application.WindowsLendPixels = true;
  Open();
  unsetenv("PELGRIM_FULL_FRAMES");
  EXPECT_FALSE(Saver->Game().BackBuffer->Attached());
  QuitAtFrame(20);
  Env.Application.Run();
  ASSERT_EQ(Saver->Frames.size(), 21u);
  for (const TFrame& f : Saver->Frames) EXPECT_EQ(f.Rects, std::vector<TRect>{Rect(0, 0, 160, 120)});
}

// The whole program in saver mode through the entry: desktop image in,
// frames out.
TEST(PgSaverRunTest, SaverModeRunsTheGameOverTheDesktop) {
  THeadlessServices env;
  TBitmap desktop;
  FillPattern(desktop, 320, 240);
  env.Desktop.SetImage(desktop);
  int frames = 0;
  int32_t changed = 0;
  bool firstIsDesktop = false;
  env.Application.OnPresent = [&](THeadlessWindow&, const TBitmap& b, std::span<const TRect>) {
    if (frames++ == 0) firstIsDesktop = SamePixels(b, desktop);
    if (frames == 60) {
      for (int32_t y = 0; y < b.Height(); ++y)
        for (int32_t x = 0; x < b.Width(); ++x)
          changed += b.ScanLine(y)[x] != desktop.ScanLine(y)[x];
    }
  };
  env.Application.PostAfter(3000, THeadlessMessage::KeyDown(' '));
  EXPECT_EQ(RunPelgrim({"/s"}, env.Table()), 0);
  EXPECT_TRUE(firstIsDesktop) << "the first paint shows the unchanged desktop";
  EXPECT_EQ(frames, 1 + 60) << "the first paint, then frames of 50 ms until the key at 3 s";
  EXPECT_GT(changed, 0) << "the game drew over the desktop";
  EXPECT_LT(changed, 320 * 240 / 2);
  EXPECT_EQ(env.Application.CursorCount, 0);
  EXPECT_TRUE(std::filesystem::exists(env.Folder / "Pelgrim.INI"));
  EXPECT_EQ(env.Application.MainWindow, nullptr) << "the window is gone after the loop";
}

}  // namespace
