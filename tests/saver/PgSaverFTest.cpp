// The saver window and its frame loop on the headless backend: the test
// clock, scripted messages and a scripted joystick.
#include "saver/PgSaverF.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <new>
#include <optional>

#include "app/Main.h"
#include "backends/headless/Headless.h"
#include "settings/Settings.h"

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
  explicit TTestSaver(THeadlessServices& E, const TSaverOptions& Options = {})
      : TPgSaver(nullptr, Options), Env(E) {
    Env.Application.OnPresent = [this](THeadlessWindow&, const TBitmap&,
                                       std::span<const TRect> Rects) {
      // The first paint shows the desktop before the loop starts.
      if (Presents++ == 0) return;
      THeadlessClock& c = Env.Clock;
      Frames.push_back({c.Start + static_cast<uint32_t>(c.Elapsed), Game().ManualTicks, Game().Keys,
                        Env.Application.Dispatches, Env.Application.Waits.size(),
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
  void Open(const TSaverOptions& Options = {}) {
    Saver = std::make_unique<TTestSaver>(Env, Options);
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
  EXPECT_EQ((std::array<int32_t, 4>{w.Style.Left, w.Style.Top, w.Style.ClientWidth,
                                    w.Style.ClientHeight}),
            (std::array<int32_t, 4>{0, 0, 160, 120}))
      << "made where it is placed, not at the design-time bounds";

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
// exactly what frames restored and presented whole would, activations of the
// window and all: the same game composed the full way runs beside the saver
// and is compared each frame.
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
  THeadlessMessage activate;
  activate.Kind = THeadlessMessage::hmActivate;
  std::vector<size_t> differing;
  Saver->AfterFrame = [&](size_t f) {
    full.RunFrame({});
    if (!SamePixels(Window().Screen, *full.BackBuffer)) differing.push_back(f);
    if (f % 97 == 3) Env.Application.Post(activate);
    if (f == 400) Env.Application.Post(THeadlessMessage::Click());
  };
  Env.Application.Run();
  EXPECT_EQ(differing, std::vector<size_t>{}) << "frames whose picture differs";
  ASSERT_EQ(Saver->Frames.size(), 401u);
  EXPECT_EQ(Window().Presents, 1 + 401) << "the first paint showed the whole screen";
  EXPECT_NE(Saver->Frames[0].Rects, std::vector<TRect>{Rect(0, 0, 640, 480)})
      << "so the first frame shows only what it changed";
  int64_t area = 0;
  for (const TFrame& f : Saver->Frames)
    for (const TRect& r : f.Rects) area += int64_t{r.Width()} * r.Height();
  EXPECT_LT(area, int64_t{640} * 480 * 401 / 4) << "the frames present only what changed";
  EXPECT_FALSE(Saver->Game().BackBuffer->Attached()) << "given back as the window went";
}

// After an expose or a resize the next frame shows the whole screen, after an
// activation (which changes nothing on it) only what changed; a window of
// another size than the screen lends nothing, and new pixels after a resize
// are all drawn before they are shown.
TEST_F(PgSaverFTest, ExposeAndResizeShowTheWholeScreenNext) {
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
  for (size_t f : {4u, 10u, 13u}) EXPECT_EQ(fr[f].Rects, whole) << "frame " << f;
  for (size_t f : {0u, 2u, 5u, 7u, 8u, 14u}) EXPECT_NE(fr[f].Rects, whole) << "frame " << f;
  EXPECT_FALSE(attachedWhileWrongSize);
  const TBitmap& screen = Window().Screen;
  for (int32_t y = 0; y < screen.Height(); ++y)
    for (int32_t x = 0; x < screen.Width(); ++x)
      ASSERT_NE(screen.ScanLine(y)[x], THeadlessWindow::FreshPixel) << x << "," << y;
}

// Sets (Value non-null) or removes an environment variable, on either platform.
void SetEnvironment(const char* Name, const char* Value) {
#ifdef _WIN32
  _putenv_s(Name, Value ? Value : "");
#else
  if (Value)
    setenv(Name, Value, 1);
  else
    unsetenv(Name);
#endif
}

TEST_F(PgSaverFTest, FullFramesOnRequestRestoreAndPresentEverything) {
  SetEnvironment("PELGRIM_FULL_FRAMES", "1");
  Env.Application.WindowsLendPixels = true;
  Open();
  SetEnvironment("PELGRIM_FULL_FRAMES", nullptr);
  EXPECT_FALSE(Saver->Game().BackBuffer->Attached());
  QuitAtFrame(20);
  Env.Application.Run();
  ASSERT_EQ(Saver->Frames.size(), 21u);
  for (const TFrame& f : Saver->Frames)
    EXPECT_EQ(f.Rects, std::vector<TRect>{Rect(0, 0, 160, 120)});
}

TSaverOptions Hosted() {
  TSaverOptions o;
  o.Hosted = true;
  return o;
}

THeadlessMessage CloseMessage() {
  THeadlessMessage m;
  m.Kind = THeadlessMessage::hmClose;
  return m;
}

// The settings file's bytes, or nothing when there is none.
std::optional<std::string> FileBytes(const std::filesystem::path& File) {
  std::ifstream in(File, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void PutFile(const std::filesystem::path& File, const std::string& Bytes) {
  std::ofstream(File, std::ios::binary) << Bytes;
}

const std::string IniSection =
    "[Pelgrim\x83\x5A\x81\x5B\x83\x6F\x81\x5B\x82\xCC\x8F\xEE\x95\xF1]\r\n";
const std::string IniMana = "\x83\x7D\x83\x69";

// A host owns the session: the saver in its window leaves the cursor alone,
// runs on through every kind of input, and leaves even a settings file it
// had to repair as it was, until the host closes the window.
TEST_F(PgSaverFTest, HostedSaverLeavesCursorInputAndSettingsToTheHost) {
  const std::string bad = IniSection + "INTERVAL=0\r\n" + IniMana + "=1\r\n";
  PutFile(SettingsPath(), bad);
  Open(Hosted());
  EXPECT_EQ(Env.Application.CursorCount, 0);
  EXPECT_EQ(Saver->Game().Interval, 50) << "the saver's rule, without its repair";
  EXPECT_EQ(Saver->Game().ManaTotal, 50);
  for (uint64_t t = 20; t < 400; t += 40)
    Env.Application.PostAfter(t, THeadlessMessage::MouseMove(static_cast<int32_t>(t), 3));
  Env.Application.PostAfter(130, THeadlessMessage::KeyDown('Q'));
  Env.Application.PostAfter(170, THeadlessMessage::KeyDown(13));
  Env.Application.PostAfter(260, THeadlessMessage::Click());
  Env.Application.PostAfter(520, CloseMessage());
  Env.Application.Run();
  EXPECT_EQ(Env.Clock.Elapsed, 520u) << "only the close ended it";
  ASSERT_EQ(Saver->Frames.size(), 11u);
  for (const TFrame& f : Saver->Frames) EXPECT_EQ(f.Cursor, 0);
  EXPECT_EQ(Env.Application.CursorCount, 0);
  EXPECT_TRUE(Window().Closed);
  EXPECT_EQ(FileBytes(SettingsPath()), bad) << "the file is the user's own saver's to repair";
}

// Values given on the command line stand in for the file's; what they leave
// out comes from the file, repaired there only when the saver is not hosted.
TEST_F(PgSaverFTest, OptionsStandInForTheSettingsFile) {
  const std::string slow = IniSection + "INTERVAL=500\r\n" + IniMana + "=7\r\n";
  const std::string bad = IniSection + "INTERVAL=0\r\n" + IniMana + "=60\r\n";
  struct TCase {
    const char* What;
    bool Hosted;
    std::optional<int32_t> Interval, Mana;
    std::optional<std::string> File;  // before; nothing: no file
    int32_t WantInterval, WantMana;
    bool Repaired;  // the file holds 50 and 50 afterwards
  };
  const TCase cases[] = {
      {"both given: the file is not read", false, 30, 70, slow, 30, 70, false},
      {"both given, no file: none is made", false, 30, 70, std::nullopt, 30, 70, false},
      {"hosted, interval given", true, 30, std::nullopt, slow, 30, 7, false},
      {"hosted, mana given", true, std::nullopt, 70, slow, 500, 70, false},
      {"hosted, bad file", true, 40, std::nullopt, bad, 40, 50, false},
      {"hosted, no file", true, std::nullopt, std::nullopt, std::nullopt, 50, 50, false},
      {"the saver, mana given, bad file", false, std::nullopt, 70, bad, 50, 70, true},
  };
  for (const TCase& c : cases) {
    THeadlessServices env;
    env.Desktop.SetImage(Desktop);
    const std::filesystem::path ini = SettingsPath();
    if (c.File) PutFile(ini, *c.File);
    TSaverOptions o;
    o.Hosted = c.Hosted;
    o.Interval = c.Interval;
    o.Mana = c.Mana;
    TTestSaver saver(env, o);
    std::string error;
    ASSERT_TRUE(saver.Open(error)) << error;
    EXPECT_EQ(saver.Game().Interval, c.WantInterval) << c.What;
    EXPECT_EQ(saver.Game().ManaTotal, c.WantMana) << c.What;
    if (c.Repaired)
      EXPECT_EQ(FileBytes(ini), IniSection + "INTERVAL=50\r\n" + IniMana + "=50\r\n") << c.What;
    else
      EXPECT_EQ(FileBytes(ini), c.File) << c.What;
    // The frames keep the interval given.
    env.Application.PostAfter(static_cast<uint64_t>(c.WantInterval) * 2 + 1, CloseMessage());
    env.Application.Run();
    ASSERT_EQ(saver.Frames.size(), 3u) << c.What;
    EXPECT_EQ(saver.Frames[1].Start - saver.Frames[0].Start, static_cast<uint32_t>(c.WantInterval))
        << c.What;
  }
}

// A host may change its window's size (a resized preview, a screen that
// changed its mode); the hosted saver then starts a new world that fills the
// window, over a new copy of the desktop at that size.
TEST_F(PgSaverFTest, HostedWorldFollowsTheWindowsSize) {
  Env.Application.WindowsLendPixels = true;
  Open(Hosted());
  TBitmap larger;
  FillPattern(larger, 200, 150);
  size_t resizedAt = 0;
  Saver->AfterFrame = [&](size_t f) {
    if (f == 4)
      Env.Application.Post(THeadlessMessage::Run([&] {
        // The host's window is the screen: both change together.
        Env.Desktop.SetImage(larger);
        Window().Resize(200, 150);
        resizedAt = Saver->Frames.size();
      }));
    if (f == 9) Env.Application.Post(CloseMessage());
  };
  Env.Application.Run();
  ASSERT_EQ(Saver->Frames.size(), 10u);
  ASSERT_EQ(resizedAt, 5u);
  TGame& g = Saver->Game();
  EXPECT_EQ(g.ScreenW, 200);
  EXPECT_EQ(g.ScreenH, 150);
  EXPECT_TRUE(SamePixels(*g.Background, larger)) << "a new copy of the desktop";
  EXPECT_EQ(Saver->Frames[5].Rects, std::vector<TRect>{Rect(0, 0, 200, 150)});
  EXPECT_NE(Saver->Frames[7].Rects, std::vector<TRect>{Rect(0, 0, 200, 150)});
  EXPECT_EQ(Env.Desktop.Copies, 2);
  const TBitmap& screen = Window().Screen;
  ASSERT_EQ(screen.Width(), 200);
  for (int32_t y = 0; y < screen.Height(); ++y)
    for (int32_t x = 0; x < screen.Width(); ++x)
      ASSERT_NE(screen.ScanLine(y)[x], THeadlessWindow::FreshPixel) << x << "," << y;
  EXPECT_EQ(g.Counters.Ticks, 5) << "a new world, ticking from the resize on";
}

// A screen or host window beyond the one limit on outside sizes is refused
// before a bitmap of its size is made, with a message naming its size: at
// the start the saver does not open; a host window that grows beyond it
// ends the hosted saver, which fails its run.
TEST_F(PgSaverFTest, ScreensBeyondTheLimitAreRefusedBeforeTheirPixelsAreMade) {
  EXPECT_TRUE(BitmapSizeFits(15360, 4320));
  EXPECT_TRUE(BitmapSizeFits(8192, 8192));
  const struct { int32_t W, H; } beyond[] = {{8193, 8192}, {32768, 1}, {32767, 32767}};
  for (const auto& b : beyond) {
    for (bool hosted : {false, true}) {
      THeadlessServices env;
      env.Desktop.ScreenW = b.W;
      env.Desktop.ScreenH = b.H;
      TSaverOptions o;
      o.Hosted = hosted;
      TTestSaver saver(env, o);
      std::string error;
      EXPECT_FALSE(saver.Open(error));
      EXPECT_EQ(error, std::string(hosted ? "the window is " : "the screen is ") +
                           std::to_string(b.W) + "x" + std::to_string(b.H) +
                           " pixels, more than the saver draws on (67108864 pixels, 32767 a side)");
      EXPECT_EQ(env.Desktop.Copies, 0) << "nothing was copied at that size";
      EXPECT_FALSE(saver.Game().Background) << b.W << "x" << b.H;
    }
  }

  Env.Install();
  Env.Application.WindowsLendPixels = true;
  Open(Hosted());
  Saver->AfterFrame = [&](size_t f) {
    if (f == 3)
      Env.Application.Post(THeadlessMessage::Run([&] {
        Env.Desktop.ScreenW = Env.Desktop.ScreenH = 32767;
        Window().Resize(170, 130);  // what the window lends stays small here
      }));
  };
  testing::internal::CaptureStderr();
  Env.Application.PostAfter(1000, CloseMessage());
  Env.Application.Run();
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Pelgrim: the window is 32767x32767 pixels, more than the saver draws on (67108864 "
            "pixels, 32767 a side)\n");
  EXPECT_EQ(Saver->Frames.size(), 4u) << "no frame after the resize";
  EXPECT_TRUE(Saver->RunFailed());
  EXPECT_TRUE(Window().Closed);
}

// Memory that runs out anywhere in the frames (here where the backend
// presents) ends the saver as a key would, cursor given back, with a
// message and a failed run instead of an abort.
TEST(PgSaverRunTest, MemoryRunningOutInTheFramesEndsTheSaverWithAMessage) {
  for (bool hosted : {false, true}) {
    THeadlessServices env;
    TBitmap desktop;
    FillPattern(desktop, 320, 240);
    env.Desktop.SetImage(desktop);
    int presents = 0;
    env.Application.OnPresent = [&](THeadlessWindow&, const TBitmap&, std::span<const TRect>) {
      if (++presents == 6) throw std::bad_alloc();
    };
    env.Application.PostAfter(3000, CloseMessage());
    TSaverOptions o;
    o.Hosted = hosted;
    testing::internal::CaptureStderr();
    if (hosted)
      EXPECT_EQ(RunHostedSaver(env.Table(), DefaultModeForms(o)), 1);
    else
      EXPECT_EQ(RunProgram({"/S"}, env.Table(), DefaultModeForms(o)), roFailed);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              std::string("Pelgrim: out of memory for the 320x240 ") +
                  (hosted ? "window" : "screen") + "\n");
    EXPECT_EQ(presents, 6) << "no frame after it";
    EXPECT_LT(env.Clock.Elapsed, 3000u) << "ended at once, not by the close";
    EXPECT_EQ(env.Application.CursorCount, 0);
    EXPECT_EQ(env.Application.MainWindow, nullptr);
  }
}

// The game's scale: the user's (the option, else the file's key) where given,
// else the desktop's; the world is the screen divided by it, while the
// window, the desktop copy and the frame keep the screen's size.
TEST_F(PgSaverFTest, TheScaleIsTheUsersElseTheDesktops) {
  struct TCase {
    std::optional<int32_t> Option;
    const char* Key;  // SCALE's value in the file, or nullptr for none
    int32_t Desktop;
    bool Given;  // interval and mana given too: the file is read for the scale alone
    int32_t Want;
  };
  const TCase cases[] = {
      {{}, nullptr, 1, false, 1}, {{}, nullptr, 2, false, 2}, {{}, nullptr, 9, false, 4},
      {{}, "3", 2, false, 3},     {{}, "0", 2, false, 2},     {{}, "7", 3, false, 3},
      {1, "3", 2, false, 1},      {0, "3", 2, false, 2},      {2, "3", 1, true, 2},
      {{}, "3", 1, true, 3},
  };
  TBitmap desktop;
  FillPattern(desktop, 1283, 962);
  for (const TCase& c : cases) {
    const std::string what = std::string("option ") +
                             (c.Option ? std::to_string(*c.Option) : "none") + ", key " +
                             (c.Key ? c.Key : "none") + ", desktop " + std::to_string(c.Desktop);
    THeadlessServices env;
    env.Desktop.SetImage(desktop);
    env.Desktop.Scale = c.Desktop;
    env.Application.WindowsLendPixels = true;
    const std::string file = IniSection + "INTERVAL=40\r\n" + IniMana + "=60\r\n" +
                             (c.Key ? std::string("SCALE=") + c.Key + "\r\n" : "");
    PutFile(SettingsPath(), file);
    TSaverOptions o;
    o.Scale = c.Option;
    if (c.Given) {
      o.Interval = 30;
      o.Mana = 70;
    }
    TTestSaver saver(env, o);
    std::string error;
    ASSERT_TRUE(saver.Open(error)) << error;
    TGame& g = saver.Game();
    EXPECT_EQ(g.Scale, c.Want) << what;
    EXPECT_EQ(g.ScreenW, 1283 / c.Want) << what;
    EXPECT_EQ(g.ScreenH, 962 / c.Want) << what;
    EXPECT_EQ(g.Interval, c.Given ? 30 : 40) << what;
    EXPECT_EQ(FileBytes(SettingsPath()), file) << what;
    env.Application.PostAfter(200, CloseMessage());
    env.Application.Run();
    THeadlessWindow& w = *env.Application.Windows.front();
    EXPECT_EQ((std::array<int32_t, 2>{w.Width, w.Height}), (std::array<int32_t, 2>{1283, 962}));
    EXPECT_TRUE(SamePixels(*g.Background, desktop)) << what;
    ASSERT_GE(saver.Frames.size(), 4u);
    // Her box, at the scale, among what the last frame gave back.
    const TShotRec* her = g.Players->Get(1);
    const int32_t s = c.Want;
    const TRect box =
        ClipToBitmap(her->X * s, her->Y * s, (her->X + 48) * s, (her->Y + 64) * s, 1283, 962);
    bool shown = false;
    for (const TRect& r : saver.Frames.back().Rects)
      shown |=
          r.Left <= box.Left && r.Top <= box.Top && r.Right >= box.Right && r.Bottom >= box.Bottom;
    EXPECT_TRUE(shown) << what;
  }
}

// A host's window that grows out of a preview takes the desktop's scale of
// its new size: the scale is asked anew with each new world.
TEST_F(PgSaverFTest, AHostsResizedWindowAsksTheScaleAnew) {
  Env.Application.WindowsLendPixels = true;
  Open(Hosted());
  EXPECT_EQ(Saver->Game().Scale, 1);
  TBitmap larger;
  FillPattern(larger, 400, 300);
  Saver->AfterFrame = [&](size_t f) {
    if (f == 2)
      Env.Application.Post(THeadlessMessage::Run([&] {
        Env.Desktop.SetImage(larger);
        Env.Desktop.Scale = 2;
        Window().Resize(400, 300);
      }));
    if (f == 5) Env.Application.Post(CloseMessage());
  };
  Env.Application.Run();
  TGame& g = Saver->Game();
  EXPECT_EQ(g.Scale, 2);
  EXPECT_EQ(g.ScreenW, 200);
  EXPECT_EQ(g.ScreenH, 150);
  EXPECT_EQ(Env.Desktop.ScaleAsked, 2);
}

// The hosted saver through its entry: no instance guard (a host runs one
// saver per screen, and previews beside them), the options given, and the
// settings file left alone.
TEST(PgSaverRunTest, HostedSaverRunsBesideOthersAndWritesNothing) {
  THeadlessServices env;
  TBitmap desktop;
  FillPattern(desktop, 320, 240);
  env.Desktop.SetImage(desktop);
  env.Guard.Held = {GuardName};  // another copy runs
  int frames = 0;
  env.Application.OnPresent = [&](THeadlessWindow&, const TBitmap&, std::span<const TRect>) {
    ++frames;
  };
  THeadlessMessage close;
  close.Kind = THeadlessMessage::hmClose;
  env.Application.PostAfter(1000, close);
  TSaverOptions o;
  o.Hosted = true;
  o.Interval = 100;
  EXPECT_EQ(RunHostedSaver(env.Table(), DefaultModeForms(o)), 0);
  EXPECT_EQ(frames, 1 + 10) << "the first paint, then frames of 100 ms until the close";
  EXPECT_EQ(env.Application.CursorCount, 0);
  EXPECT_FALSE(env.Application.HiddenFromTaskbar) << "the window is the host's";
  EXPECT_FALSE(std::filesystem::exists(env.Folder / "Pelgrim.INI"));
  EXPECT_EQ(env.Application.MainWindow, nullptr);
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
