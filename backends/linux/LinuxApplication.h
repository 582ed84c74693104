// The application object on Linux: SDL2 windows for the saver, GTK 3 for the
// message box and framed forms, one message pump over both.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "backends/linux/DesktopCapture.h"
#include "services/Services.h"

class TSdlFormWindow;
class THostWindow;
typedef struct _XDisplay Display;

class TLinuxApplication : public TApplicationService {
 public:
  // Makes the native window of a framed form (the settings dialog's GTK face
  // registers one); without it every form gets an SDL window. Windows it
  // makes report their end through WindowGone, so that closing the main
  // window ends Run.
  using TFormWindowMaker =
      std::function<std::unique_ptr<TNativeWindow>(const TWindowStyle&, TWindowEvents&)>;
  void SetFramedWindowMaker(TFormWindowMaker Maker) { FFramedMaker = std::move(Maker); }

  // Hack mode: the saver's borderless form adopts Window (another program's,
  // on Dpy) instead of making a window, and the loop ends on SIGTERM and
  // SIGINT as when that form closes.
  void HostIn(Display* Dpy, unsigned long Window);

  // Where the core's screen origin lies on the X screen: the primary
  // output's corner, as (0, 0) is the primary monitor's corner on Windows.
  void SetScreenOrigin(int32_t X, int32_t Y) {
    FOriginX = X;
    FOriginY = Y;
  }

  void Initialize() override {}
  void SetTitle(const std::string& Title) override { FTitle = Title; }
  std::string Title() const override { return FTitle; }
  void HideFromTaskbar() override { FHideFromTaskbar = true; }
  std::unique_ptr<TNativeWindow> CreateFormWindow(const TWindowStyle& Style,
                                                  TWindowEvents& Events) override;
  void Run() override;
  int32_t ShowMessageBox(const std::string& Text, const std::string& Caption,
                         uint32_t Flags) override;
  bool CanDrawText(const std::string& Text) override;
  void ProcessMessages() override;
  void WaitMessage(uint32_t TimeoutMs) override;
  int32_t ShowCursor(bool Show) override;

  // Called by the windows this object made; Sdl is the window itself when it
  // is an SDL window, whose events this object then routes to it.
  void WindowMade(TNativeWindow* Window, TSdlFormWindow* Sdl = nullptr);
  void WindowGone(TNativeWindow* Window);
  bool Terminated() const { return FTerminated; }
  int32_t OriginX() const { return FOriginX; }
  int32_t OriginY() const { return FOriginY; }

 private:
  void DispatchSdl();

  std::string FTitle;
  bool FHideFromTaskbar = false;
  int32_t FCursorCount = 0;
  int32_t FOriginX = 0, FOriginY = 0;
  TFormWindowMaker FFramedMaker;
  Display* FHostDpy = nullptr;
  unsigned long FHostWindow = 0;
  THostWindow* FHost = nullptr;  // the adopted window while the form uses it
  TNativeWindow* FMain = nullptr;
  bool FMainMade = false;
  bool FTerminated = false;
  std::map<uint32_t, TSdlFormWindow*> FSdlWindows;  // by SDL window id
};
