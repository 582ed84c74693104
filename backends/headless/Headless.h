// The headless backend: every platform service made scriptable, for the unit
// tests, the recorder and the benchmarks. Time moves only when a test (or a
// wait) moves it; messages are scripted; the joystick, the keys, the desktop
// image and the executable's folder are whatever the test says.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "backends/ini/IniProfile.h"
#include "graphics/Graphics.h"
#include "resources/EmbeddedResources.h"
#include "services/Services.h"

class TBitmap;

// A clock the test advances. The counter is 32 bits and wraps; virtual time
// behind it is 64 bits so that schedules never wrap.
class THeadlessClock : public TClockService {
 public:
  uint32_t GetTickCount() override;
  uint64_t ClockSeed() override { return Seed; }

  void Advance(uint64_t Ms) { Elapsed += Ms; }
  // Sets the counter's value without moving virtual time forward.
  void SetTickCount(uint32_t Tick) { Start = Tick - static_cast<uint32_t>(Elapsed); }

  uint32_t Start = 0;    // counter value at virtual time 0
  uint64_t Elapsed = 0;  // virtual milliseconds since then
  uint64_t Seed = 12345;
  int64_t Reads = 0;  // GetTickCount calls
};

class THeadlessGuard : public TGuardService {
 public:
  TGuardResult CreateGuard(const std::string& Name) override;
  std::set<std::string> Held;  // names held by some process, this one included
  bool Fail = false;           // make creation fail
};

// The executable's path and the per-user folder are whatever the test says;
// files and folders are real (in the test's temporary folder), and only
// their writability is scripted, since a test run as root could write them
// all.
class THeadlessSystem : public TSystemService {
 public:
  std::filesystem::path ExecutablePath() override { return Executable; }
  std::filesystem::path UserConfigFolder() override { return UserFolder; }
  // True for an existing path that is not listed in ReadOnly.
  bool CanWrite(const std::filesystem::path& Path) override;
  // Makes the folders for real, unless the nearest existing folder above
  // Path is one that CanWrite refuses; false for a folder in NotPrivate.
  bool MakeFolder(const std::filesystem::path& Path) override;
  // False, with Why, for a file listed in NotPrivate or one in a listed
  // folder.
  bool IsPrivateFile(const std::filesystem::path& File, std::string& Why) override;
  std::vector<std::string> UserLanguages() override { return Languages; }

  std::filesystem::path Executable;
  // The user's languages: the C locale unless the test says otherwise, so
  // that the windows show the designed texts whatever the test's locale.
  std::vector<std::string> Languages{"C"};
  std::filesystem::path UserFolder;
  std::set<std::filesystem::path> ReadOnly;  // files and folders this process cannot write
  // Files and folders that are not this user's own, each with its Why.
  std::map<std::filesystem::path, std::string> NotPrivate;
  int32_t FoldersMade = 0;  // MakeFolder calls that made something
};

// A scripted message for the main window.
struct THeadlessMessage {
  enum TKind : uint8_t {
    hmActivate,
    hmPaint,
    hmMouseMove,
    hmKeyDown,
    hmClick,
    hmClose,
    hmResize,
    hmAction
  };
  TKind Kind = hmAction;
  int32_t X = 0, Y = 0;  // hmResize: the new width and height
  uint16_t Key = 0;
  TShiftState Shift = 0;
  std::function<void()> Action;  // hmAction: run on dispatch

  static THeadlessMessage MouseMove(int32_t X, int32_t Y);
  static THeadlessMessage KeyDown(uint16_t Key);
  static THeadlessMessage Click();
  static THeadlessMessage Paint();
  static THeadlessMessage Resize(int32_t Width, int32_t Height);
  static THeadlessMessage Run(std::function<void()> Action);
};

class THeadlessApplication;

class THeadlessWindow : public TNativeWindow {
 public:
  THeadlessWindow(THeadlessApplication& App, const TWindowStyle& Style, TWindowEvents& Events,
                  THandle Handle);
  ~THeadlessWindow() override;
  THeadlessWindow(const THeadlessWindow&) = delete;
  THeadlessWindow& operator=(const THeadlessWindow&) = delete;
  THandle Handle() const override { return FHandle; }
  void SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) override;
  void Show() override;
  void PresentRects(const TBitmap& Bitmap, std::span<const TRect> Rects) override;
  bool FramePixels(TPixelBuffer& Pixels) override;
  void Close() override;
  // The window takes a new size, as a window manager may give it, and says so.
  void Resize(int32_t AWidth, int32_t AHeight);

  TWindowEvents& Events;
  TWindowStyle Style;
  int32_t Left, Top, Width, Height;
  bool Visible = false;
  bool Closed = false;
  int32_t Presents = 0;
  // What the window shows: black until something is presented, then the
  // presented rectangles of each frame over what it showed before.
  TBitmap Screen;
  // Whether FramePixels lends pixels, as a window surface does; they are
  // given rows wider than the window, and a new size gives new pixels that
  // hold a colour no frame has, so that a frame that leaves any of them
  // untouched shows.
  bool LendsPixels = false;
  static constexpr uint32_t FreshPixel = 0x00FE01FE;

 private:
  THeadlessApplication& FApp;
  THandle FHandle;
  std::vector<uint32_t> FLent;
  int32_t FLentW = -1, FLentH = -1;
};

class THeadlessApplication : public TApplicationService {
 public:
  explicit THeadlessApplication(THeadlessClock& Clock) : FClock(Clock) {}

  void Initialize() override { Initialized = true; }
  void SetTitle(const std::string& ATitle) override { FTitle = ATitle; }
  std::string Title() const override { return FTitle; }
  void HideFromTaskbar() override { HiddenFromTaskbar = true; }
  std::unique_ptr<TNativeWindow> CreateFormWindow(const TWindowStyle& Style,
                                                  TWindowEvents& Events) override;
  // Shows the main window (an activation and a paint are queued), then
  // dispatches and waits until the main window has closed, or until nothing
  // is pending or scheduled any more (a real loop would sleep forever then).
  void Run() override;
  int32_t ShowMessageBox(const std::string& Text, const std::string& Caption,
                         uint32_t Flags) override;
  // Every text, unless only Latin faces are installed: then only ASCII.
  bool CanDrawText(const std::string& Text) override;
  void ProcessMessages() override;
  void WaitMessage(uint32_t TimeoutMs) override;
  int32_t ShowCursor(bool Show) override { return Show ? ++CursorCount : --CursorCount; }

  // Scripting.
  void Post(THeadlessMessage Message) { FPending.push_back(std::move(Message)); }
  // Becomes pending once the clock has moved DelayMs on from now.
  void PostAfter(uint64_t DelayMs, THeadlessMessage Message);
  bool HasScheduled() const { return !FScheduled.empty(); }

  // Whether the windows made from now on lend their pixels (FramePixels).
  bool WindowsLendPixels = false;
  // The system has faces for Latin letters only (CanDrawText).
  bool LatinFacesOnly = false;

  // Records.
  bool Initialized = false;
  int FaceLooks = 0;  // CanDrawText calls
  bool HiddenFromTaskbar = false;
  int32_t CursorCount = 0;
  int64_t Dispatches = 0;       // ProcessMessages calls
  std::vector<uint32_t> Waits;  // WaitMessage timeouts, in order
  struct TBox {
    std::string Text, Caption;
    uint32_t Flags;
  };
  std::vector<TBox> MessageBoxes;
  int32_t Runs = 0;
  bool RunEndedIdle = false;
  THeadlessWindow* MainWindow = nullptr;
  std::vector<THeadlessWindow*> Windows;  // live windows, in creation order
  // Called for every frame a window presents, with the rectangles presented
  // (the window's Screen shows them already).
  std::function<void(THeadlessWindow&, const TBitmap&, std::span<const TRect>)> OnPresent;

 private:
  friend class THeadlessWindow;
  struct TScheduled {
    uint64_t Due;
    THeadlessMessage Message;
  };
  THeadlessClock& FClock;
  std::string FTitle;
  std::deque<THeadlessMessage> FPending;
  std::vector<TScheduled> FScheduled;  // ordered by Due, then by posting
  bool FTerminated = false;
  THandle FNextHandle = 0x1000;

  void MoveDue();
  void Deliver(THeadlessMessage& Message);
};

// One scripted joystick: unplugged (every read fails) until a test plugs it in.
struct THeadlessJoy {
  bool Plugged = false;
  TJoyRange Range;
  TJoyPosition Position;
  int32_t RangeReads = 0;
  int32_t PositionReads = 0;
};

class THeadlessJoystick : public TJoystickService {
 public:
  bool GetRange(uint32_t JoyID, TJoyRange& Range) override;
  bool GetPosition(uint32_t JoyID, TJoyPosition& Position) override;
  std::array<THeadlessJoy, 2> Joys;
};

class THeadlessKeyState : public TKeyStateService {
 public:
  bool IsKeyDown(uint16_t VKey) override;
  std::set<uint16_t> Down;
  int64_t Reads = 0;
};

// A desktop whose image the test gives; its window rectangle is the image's
// size at (0, 0) unless the test sets another.
class THeadlessDesktop : public TDesktopService {
 public:
  THeadlessDesktop();
  ~THeadlessDesktop() override;
  THeadlessDesktop(const THeadlessDesktop&) = delete;
  THeadlessDesktop& operator=(const THeadlessDesktop&) = delete;
  bool ScreenRect(TRect& Rect) override;
  bool CopyScreen(TBitmap& Dest) override;
  int32_t DesktopScale() override {
    ++ScaleAsked;
    return Scale;
  }

  // Sets the image (and the screen to its size).
  void SetImage(const TBitmap& Image);
  int32_t ScreenW = 0, ScreenH = 0;
  int32_t Scale = 1;  // what DesktopScale says
  int32_t ScaleAsked = 0;
  bool HasScreen = true;  // false: no screen at all
  std::unique_ptr<TBitmap> Image;
  int32_t Copies = 0;
};

// All services together, with the executable placed in a fresh temporary
// folder (removed again on destruction), installed while this lives.
class THeadlessServices {
 public:
  THeadlessServices();
  ~THeadlessServices();
  THeadlessServices(const THeadlessServices&) = delete;
  THeadlessServices& operator=(const THeadlessServices&) = delete;

  TServices Table();
  // Installs these services as the process's services and chooses the
  // texts for System's languages (set Languages, then Install again, for
  // another language).
  void Install();

  std::filesystem::path Folder;  // the temporary folder
  THeadlessClock Clock;
  THeadlessGuard Guard;
  TIniProfile Profile;
  THeadlessSystem System;
  THeadlessApplication Application{Clock};
  THeadlessDesktop Desktop;
  THeadlessJoystick Joystick;
  THeadlessKeyState KeyState;
  TEmbeddedResources Resources;
};
