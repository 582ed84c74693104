#include "backends/linux/LinuxApplication.h"

#include <SDL.h>
#include <poll.h>

#include <cstdio>

#include "backends/linux/FontCoverage.h"
#include "backends/linux/GtkFaceLoader.h"
#include "backends/linux/HostWindow.h"
#include "backends/linux/SdlWindow.h"
#include "backends/linux/StopSignals.h"
#include "base/TextFormat.h"
#include "services/Texts.h"

// The form's hold on a window this object made: the window itself, and its
// place on the list, which it leaves when the form lets go of it.
class TLinuxApplication::TListedWindow final : public TNativeWindow {
 public:
  TListedWindow(TLinuxApplication& App, std::unique_ptr<TLinuxWindow> Window)
      : FApp(App), FWindow(std::move(Window)) {}
  ~TListedWindow() override { FApp.Unlist(FWindow.get()); }
  TListedWindow(const TListedWindow&) = delete;
  TListedWindow& operator=(const TListedWindow&) = delete;

  THandle Handle() const override { return FWindow->Handle(); }
  void SetBounds(int32_t Left, int32_t Top, int32_t Width, int32_t Height) override {
    FWindow->SetBounds(Left, Top, Width, Height);
  }
  void Show() override { FWindow->Show(); }
  void PresentRects(const TBitmap& Bitmap, std::span<const TRect> Rects) override {
    FWindow->PresentRects(Bitmap, Rects);
  }
  bool FramePixels(TPixelBuffer& Pixels) override { return FWindow->FramePixels(Pixels); }
  void PresentCopy(const TBitmap& Source, TBitmap& Lent) override {
    FWindow->PresentCopy(Source, Lent);
  }
  void Close() override { FWindow->Close(); }

 private:
  TLinuxApplication& FApp;
  std::unique_ptr<TLinuxWindow> FWindow;
};

void TLinuxApplication::HostIn(Display* Dpy, unsigned long Window) {
  FHostDpy = Dpy;
  FHostWindow = Window;
  CatchStopSignals();
}

std::unique_ptr<TNativeWindow> TLinuxApplication::CreateFormWindow(const TWindowStyle& Style,
                                                                   TWindowEvents& Events) {
  if (Style.Borderless && FHostDpy != nullptr && Host() == nullptr) {
    auto w = std::make_unique<THostWindow>(Events, FHostDpy, FHostWindow);
    std::string error;
    if (!w->Open(error)) {
      std::fprintf(stderr, "Pelgrim: %s\n", error.c_str());
      return nullptr;
    }
    FHost = w.get();
    return List(std::move(w));
  }
  if (!Style.Borderless && FFramedMaker) {
    auto w = FFramedMaker(Style, Events, FOrigin);
    return w ? List(std::move(w)) : nullptr;
  }
  auto w = std::make_unique<TSdlWindow>(Events, FOrigin);
  TSdlWindowFlags flags;
  flags.Borderless = Style.Borderless;
  flags.StayOnTop = Style.StayOnTop;
  // On X11 each window carries the hint that keeps it off the taskbar.
  flags.SkipTaskbar = FHideFromTaskbar;
  // A borderless topmost form is the saver's cover of the screen; Windows'
  // shell gets out of the way of such a window by itself, an X window
  // manager has to be asked.
  flags.FullScreen = Style.Borderless && Style.StayOnTop;
  const TScreenRect r{FOrigin.X + Style.Left, FOrigin.Y + Style.Top, Style.ClientWidth,
                      Style.ClientHeight};
  if (!w->Create(Style.Caption, r, flags)) {
    std::fprintf(stderr, "Pelgrim: %s\n",
                 FormatText(TrTerm("cannot open a window: %s"), {SDL_GetError()}).c_str());
    return nullptr;
  }
  FSdlWindows[w->WindowId()] = w.get();
  if (w->XDisplay() != nullptr) FSdlEvents.UseDisplay(w->XDisplay());
  return List(std::move(w));
}

std::unique_ptr<TNativeWindow> TLinuxApplication::List(std::unique_ptr<TLinuxWindow> Window) {
  if (!FMainMade) {
    FMain = Window.get();
    FMainMade = true;
  }
  return std::make_unique<TListedWindow>(*this, std::move(Window));
}

void TLinuxApplication::Unlist(const TLinuxWindow* Window) {
  std::erase_if(FSdlWindows, [Window](const auto& e) { return e.second == Window; });
  if (Window == FHost) FHost = nullptr;
  if (Window == FMain) FMain = nullptr;
}

THostWindow* TLinuxApplication::Host() const {
  return FHost != nullptr && !FHost->Closed() ? FHost : nullptr;
}

bool TLinuxApplication::Terminated() const {
  return FStopped || (FMainMade && (FMain == nullptr || FMain->Closed()));
}

void TLinuxApplication::Run() {
  if (FMain == nullptr) return;
  FMain->Show();
  while (!Terminated()) {
    ProcessMessages();
    if (!Terminated()) WaitMessage(1000);
  }
}

int32_t TLinuxApplication::ShowMessageBox(const std::string& Text, const std::string& Caption,
                                          uint32_t) {
  // Without the GTK face the text is still said, on standard error, as the
  // box itself says it where there is no display.
  std::string error;
  if (const TGtkFace* face = GtkFace(error)) {
    face->ShowMessageBox(Text, Caption);
  } else {
    std::fprintf(stderr, "Pelgrim: %s\n", error.c_str());
    std::fprintf(stderr, "%s: %s\n", Caption.c_str(), Text.c_str());
  }
  return 1;  // IDOK: the box has no other button
}

// The dialog and the boxes are GTK's, which take a character that their face
// lacks from any installed face that has it.
bool TLinuxApplication::CanDrawText(const std::string& Text) {
  return SomeFaceDraws(Text);
}

void TLinuxApplication::DispatchSdl() {
  FSdlEvents.Pump();
  SDL_Event e;
  while (TSdlEventPump::Next(e)) {
    // A handler may let go of windows (and so end their entries) from inside
    // a nested dispatch, so each event looks its window up afresh.
    auto it = FSdlWindows.find(TSdlWindow::EventWindowId(e));
    if (it != FSdlWindows.end()) it->second->Dispatch(e);
  }
}

void TLinuxApplication::ProcessMessages() {
  // A stop signal closes the main window, which ends the loop as a close
  // from the user does, so the process ends the way it always does.
  if (StopRequested()) {
    if (FMain != nullptr) FMain->Close();
    FStopped = true;
    return;
  }
  if (THostWindow* host = Host()) host->Dispatch();
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0) DispatchSdl();
  if (const TGtkFace* face = LoadedGtkFace(); face != nullptr && face->Running()) face->Dispatch();
}

void TLinuxApplication::WaitMessage(uint32_t TimeoutMs) {
  if (THostWindow* host = Host()) {
    if (StopRequested() || host->Pending()) return;
    pollfd fds[2] = {{host->Fd(), POLLIN, 0}, {StopSignalFd(), POLLIN, 0}};
    poll(fds, fds[1].fd >= 0 ? 2 : 1, static_cast<int>(TimeoutMs));
    return;
  }
  const TGtkFace* face = LoadedGtkFace();
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
    FSdlEvents.Wait(TimeoutMs);
  } else if (face != nullptr && face->Running()) {
    face->Wait(TimeoutMs);
  } else {
    SDL_Delay(TimeoutMs);
  }
}

int32_t TLinuxApplication::ShowCursor(bool Show) {
  FCursorCount += Show ? 1 : -1;
  TSdlWindow::SetCursorVisible(FCursorCount >= 0);
  return FCursorCount;
}
