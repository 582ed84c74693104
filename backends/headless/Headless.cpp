/*
 * Stands in for the operating system in memory: windows draw into bitmaps, input comes from a
 * queue and time is a counter. Delayed messages wait in FScheduled until the clock reaches their
 * due time; MoveDue then shifts them to FPending, and ProcessMessages hands them to Deliver, which
 * runs an action or calls the main window's events. WaitMessage jumps the clock to the next due
 * time instead of sleeping. Each window refers back to its application and leaves its list on
 * destruction, so no window may outlive the application.
 */
#include "backends/headless/Headless.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <random>
#include <system_error>

#include "services/Texts.h"

// The sum wraps modulo 2^32 as a real tick counter does: after SetTickCount(0xFFFFFFF0), advancing
// 32 ms gives 0x10.
uint32_t THeadlessClock::GetTickCount() {
  ++Reads;
  return Start + static_cast<uint32_t>(Elapsed);
}

// A name put into Held beforehand plays another running instance. Fail is tested first, so a
// failed creation leaves no name behind.
TGuardResult THeadlessGuard::CreateGuard(const std::string& Name) {
  if (Fail) return grFailed;
  return Held.insert(Name).second ? grCreated : grAlreadyExists;
}

THeadlessMessage THeadlessMessage::MouseMove(int32_t X, int32_t Y) {
  THeadlessMessage m;
  m.Kind = hmMouseMove;
  m.X = X;
  m.Y = Y;
  return m;
}
THeadlessMessage THeadlessMessage::KeyDown(uint16_t Key) {
  THeadlessMessage m;
  m.Kind = hmKeyDown;
  m.Key = Key;
  return m;
}
THeadlessMessage THeadlessMessage::Click() {
  THeadlessMessage m;
  m.Kind = hmClick;
  return m;
}
THeadlessMessage THeadlessMessage::Paint() {
  THeadlessMessage m;
  m.Kind = hmPaint;
  return m;
}
THeadlessMessage THeadlessMessage::Resize(int32_t Width, int32_t Height) {
  THeadlessMessage m;
  m.Kind = hmResize;
  m.X = Width;
  m.Y = Height;
  return m;
}
THeadlessMessage THeadlessMessage::Run(std::function<void()> Action) {
  THeadlessMessage m;
  m.Kind = hmAction;
  m.Action = std::move(Action);
  return m;
}

// ---------------------------------------------------------------- windows

THeadlessWindow::THeadlessWindow(THeadlessApplication& App, const TWindowStyle& AStyle,
                                 TWindowEvents& AEvents, THandle Handle)
    : Events(AEvents),
      Style(AStyle),
      Left(AStyle.Left),
      Top(AStyle.Top),
      Width(AStyle.ClientWidth),
      Height(AStyle.ClientHeight),
      FApp(App),
      FHandle(Handle) {
  Screen.SetSize(Width, Height);
}

// The caller of CreateFormWindow owns the window while the application keeps bare pointers, so
// both are dropped here. With MainWindow null, Run leaves its loop and the next window created
// becomes the main one.
THeadlessWindow::~THeadlessWindow() {
  auto& w = FApp.Windows;
  w.erase(std::remove(w.begin(), w.end(), this), w.end());
  if (FApp.MainWindow == this) FApp.MainWindow = nullptr;
}

// Raises no event, unlike Resize.
void THeadlessWindow::SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) {
  Left = ALeft;
  Top = ATop;
  Width = AWidth;
  Height = AHeight;
  Screen.SetSize(Width, Height);
}

void THeadlessWindow::Resize(int32_t AWidth, int32_t AHeight) {
  Width = AWidth;
  Height = AHeight;
  Screen.SetSize(Width, Height);
  Events.WindowResize();
}

bool THeadlessWindow::FramePixels(TPixelBuffer& Pixels) {
  if (!LendsPixels || Width <= 0 || Height <= 0) return false;
  const int32_t stride = Width + 7;
  // At an unchanged size the same pixels are lent again, still holding the last frame. A new size
  // may move the storage, so a pointer lent earlier must not be kept across it. The initial -1
  // sizes make the first call fill the buffer.
  if (FLentW != Width || FLentH != Height) {
    // New pixels, as a window surface made anew would be.
    FLent.assign(static_cast<size_t>(stride) * static_cast<size_t>(Height), FreshPixel);
    FLentW = Width;
    FLentH = Height;
  }
  Pixels = TPixelBuffer{FLent.data(), Width, Height, stride};
  return true;
}

void THeadlessWindow::Show() {
  Visible = true;
}

void THeadlessWindow::PresentRects(const TBitmap& Bitmap, std::span<const TRect> Rects) {
  ++Presents;
  TCanvas& screen = Screen.Canvas();
  screen.CopyMode = SRCCOPY;
  // Each rectangle is both source and destination, so Bitmap must be laid out in window
  // coordinates.
  for (const TRect& r : Rects) screen.CopyRect(r, Bitmap.Canvas(), r);
  if (FApp.OnPresent) FApp.OnPresent(*this, Bitmap, Rects);
}

void THeadlessWindow::Close() {
  if (Closed) return;
  TCloseAction action = caHide;
  Events.WindowClose(action);
  // Only caNone keeps the window open, and a later Close then asks again; any other action,
  // including the preset caHide, closes it.
  if (action == caNone) return;
  Closed = true;
  Visible = false;
  // Run looks at this flag once ProcessMessages has emptied the queue, so actions still pending
  // run, while Deliver drops the messages meant for the closed window.
  if (FApp.MainWindow == this) FApp.FTerminated = true;
}

// ---------------------------------------------------------------- application

std::unique_ptr<TNativeWindow> THeadlessApplication::CreateFormWindow(const TWindowStyle& Style,
                                                                      TWindowEvents& Events) {
  auto w = std::make_unique<THeadlessWindow>(*this, Style, Events, FNextHandle);
  w->LendsPixels = WindowsLendPixels;
  FNextHandle += 0x10;
  Windows.push_back(w.get());
  if (!MainWindow) MainWindow = w.get();
  return w;
}

void THeadlessApplication::Run() {
  ++Runs;
  if (!MainWindow) return;
  FTerminated = false;
  MainWindow->Show();
  THeadlessMessage activate;
  activate.Kind = THeadlessMessage::hmActivate;
  // Post appends, so messages scripted before Run are delivered ahead of the activation and the
  // first paint.
  Post(std::move(activate));
  Post(THeadlessMessage::Paint());
  for (;;) {
    ProcessMessages();
    if (FTerminated || !MainWindow) return;
    if (FPending.empty() && FScheduled.empty()) {
      RunEndedIdle = true;
      return;
    }
    // The clock jumps to the next due time, and the following ProcessMessages delivers what is
    // due.
    WaitMessage(std::numeric_limits<uint32_t>::max());
  }
}

bool THeadlessApplication::CanDrawText(const std::string& Text) {
  ++FaceLooks;
  // The cast matters where char is signed: byte 0xC3 would be -61 there and pass as ASCII.
  return !LatinFacesOnly || std::all_of(Text.begin(), Text.end(), [](char c) {
    return static_cast<unsigned char>(c) < 0x80;
  });
}

int32_t THeadlessApplication::ShowMessageBox(const std::string& Text, const std::string& Caption,
                                             uint32_t Flags) {
  MessageBoxes.push_back({Text, Caption, Flags});
  return 1;  // IDOK
}

void THeadlessApplication::PostAfter(uint64_t DelayMs, THeadlessMessage Message) {
  uint64_t due = FClock.Elapsed + DelayMs;
  // upper_bound places a message after those with the same due time. Posting A for 100, B for 100
  // and C for 50 gives C, A, B.
  auto at = std::upper_bound(FScheduled.begin(), FScheduled.end(), due,
                             [](uint64_t d, const TScheduled& s) { return d < s.Due; });
  FScheduled.insert(at, TScheduled{due, std::move(Message)});
}

void THeadlessApplication::MoveDue() {
  size_t n = 0;
  while (n < FScheduled.size() && FScheduled[n].Due <= FClock.Elapsed) ++n;
  for (size_t i = 0; i < n; ++i) FPending.push_back(std::move(FScheduled[i].Message));
  FScheduled.erase(FScheduled.begin(), FScheduled.begin() + static_cast<std::ptrdiff_t>(n));
}

void THeadlessApplication::Deliver(THeadlessMessage& m) {
  // Actions come before the window check, so they run even with no main window or a closed one.
  if (m.Kind == THeadlessMessage::hmAction) {
    if (m.Action) m.Action();
    return;
  }
  THeadlessWindow* w = MainWindow;
  if (!w || w->Closed) return;
  switch (m.Kind) {
    case THeadlessMessage::hmActivate:
      w->Events.WindowActivate();
      break;
    case THeadlessMessage::hmPaint:
      w->Events.WindowPaint();
      break;
    case THeadlessMessage::hmMouseMove:
      w->Events.WindowMouseMove(m.Shift, m.X, m.Y);
      break;
    case THeadlessMessage::hmKeyDown: {
      uint16_t key = m.Key;
      w->Events.WindowKeyDown(key, m.Shift);
      break;
    }
    case THeadlessMessage::hmClick:
      w->Events.WindowClick();
      break;
    case THeadlessMessage::hmClose:
      w->Close();
      break;
    case THeadlessMessage::hmResize:
      w->Resize(m.X, m.Y);
      break;
    case THeadlessMessage::hmAction:
      break;
  }
}

void THeadlessApplication::ProcessMessages() {
  ++Dispatches;
  MoveDue();
  while (!FPending.empty()) {
    THeadlessMessage m = std::move(FPending.front());
    // The message leaves the queue before delivery, so a handler that calls ProcessMessages itself
    // goes on with the next one. MoveDue follows each delivery because a handler may move the
    // clock.
    FPending.pop_front();
    Deliver(m);
    MoveDue();
  }
}

// Moves time but delivers nothing. At 100 with a timeout of 50, a message due at 120 stops the
// clock at 120, and one due at 200 leaves it at 150. After MoveDue whatever is still scheduled
// lies in the future, so the clock cannot run backwards. An endless wait with nothing scheduled
// returns with the clock unmoved.
void THeadlessApplication::WaitMessage(uint32_t TimeoutMs) {
  Waits.push_back(TimeoutMs);
  MoveDue();
  if (!FPending.empty()) return;
  uint64_t deadline = FClock.Elapsed + TimeoutMs;
  if (!FScheduled.empty() && FScheduled.front().Due < deadline) deadline = FScheduled.front().Due;
  if (TimeoutMs == std::numeric_limits<uint32_t>::max() && FScheduled.empty()) return;
  FClock.Elapsed = deadline;
}

// ---------------------------------------------------------------- devices

bool THeadlessJoystick::GetRange(uint32_t JoyID, TJoyRange& Range) {
  // An ID beyond the array fails uncounted, whereas a read of an unplugged joystick is counted.
  if (JoyID >= Joys.size()) return false;
  THeadlessJoy& j = Joys[JoyID];
  ++j.RangeReads;
  if (!j.Plugged) {
    // Callers must not use the record then; make sure a test would notice.
    Range.XMin = Range.XMax = Range.YMin = Range.YMax = 0xDEADBEEF;
    return false;
  }
  Range = j.Range;
  return true;
}

bool THeadlessJoystick::GetPosition(uint32_t JoyID, TJoyPosition& Position) {
  if (JoyID >= Joys.size()) return false;
  THeadlessJoy& j = Joys[JoyID];
  ++j.PositionReads;
  if (!j.Plugged) {
    Position.XPos = Position.YPos = 0xDEADBEEF;
    Position.Buttons = 0xFFFFFFFF;
    return false;
  }
  Position = j.Position;
  return true;
}

bool THeadlessKeyState::IsKeyDown(uint16_t VKey) {
  ++Reads;
  return VKey != 0 && Down.count(VKey) != 0;
}

// ---------------------------------------------------------------- files and folders

bool THeadlessSystem::CanWrite(const std::filesystem::path& Path) {
  std::error_code ec;
  // ReadOnly is matched by the exact path, so listing a folder does not cover the files in it.
  return std::filesystem::exists(Path, ec) && ReadOnly.count(Path) == 0;
}

bool THeadlessSystem::MakeFolder(const std::filesystem::path& Path) {
  std::error_code ec;
  if (NotPrivate.count(Path) != 0) return false;
  if (std::filesystem::is_directory(Path, ec)) return true;
  std::filesystem::path above = Path;
  // Climbs to the nearest existing ancestor, stopping at the root, which is its own parent. A
  // relative path with no existing part ends up empty, and CanWrite refuses that.
  while (!above.empty() && above != above.parent_path() && !std::filesystem::exists(above, ec))
    above = above.parent_path();
  if (!CanWrite(above)) return false;
  if (!std::filesystem::create_directories(Path, ec)) return false;
  ++FoldersMade;
  return true;
}

bool THeadlessSystem::IsPrivateFile(const std::filesystem::path& File, std::string& Why) {
  // The folder is looked up first, so its reason wins when both are listed. Folders higher up are
  // not consulted.
  for (const std::filesystem::path& p : {File.parent_path(), File}) {
    auto it = NotPrivate.find(p);
    if (it == NotPrivate.end()) continue;
    Why = p.string() + ": " + it->second;
    return false;
  }
  return true;
}

// ---------------------------------------------------------------- all together

THeadlessServices::THeadlessServices() {
  static std::atomic<uint32_t> serial{0};
  std::random_device random;
  std::error_code ec;
  std::filesystem::path temp = std::filesystem::temp_directory_path(ec);
  for (int attempt = 0; attempt < 100; ++attempt) {
    Folder = temp / ("pelgrim-" + std::to_string(random()) + "-" + std::to_string(serial++));
    // create_directory returns false for a folder that already exists, so the loop stops only at
    // one made here.
    if (std::filesystem::create_directory(Folder, ec)) break;
  }
  System.Executable = Folder / "Pelgrim.scr";
  // Neither this folder nor the executable is created, only named; MakeFolder can make the folder
  // later.
  System.UserFolder = Folder / "config" / "Pelgrim";
  Install();
}

THeadlessServices::~THeadlessServices() {
  // Another instance may have installed its own services since, and those must stay in place.
  if (Services().Application == &Application) ClearServices();
  std::error_code ec;
  std::filesystem::remove_all(Folder, ec);
}

// The table borrows pointers to the members, so it is valid only while this object lives.
TServices THeadlessServices::Table() {
  TServices s;
  s.Guard = &Guard;
  s.Profile = &Profile;
  s.Clock = &Clock;
  s.System = &System;
  s.Application = &Application;
  s.Desktop = &Desktop;
  s.Joystick = &Joystick;
  s.KeyState = &KeyState;
  s.Resources = &Resources;
  return s;
}

void THeadlessServices::Install() {
  SetServices(Table());
  // As the program does once its services are in place.
  ChooseTexts(Table());
}
