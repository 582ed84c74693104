// The application object on Linux: SDL2 windows for the saver, GTK 3 for the
// message box and framed forms, one message pump over both. It is the one
// owner of the list of windows: it lists each window it makes, routes the
// window's events to it and hears of its end from the form's hold on it, so
// the windows themselves know nothing of the application.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "backends/linux/LinuxWindow.h"
#include "backends/linux/SdlEvents.h"
#include "services/Services.h"

class THostWindow;
class TSdlWindow;
typedef struct _XDisplay Display;

class TLinuxApplication : public TApplicationService {
 public:
  // Makes the native window of a framed form (the settings dialog's GTK face
  // registers one); without it every form gets an SDL window.
  using TFormWindowMaker = std::function<std::unique_ptr<TLinuxWindow>(
      const TWindowStyle&, TWindowEvents&, const TScreenPoint& Origin)>;
  void SetFramedWindowMaker(TFormWindowMaker Maker) { FFramedMaker = std::move(Maker); }

  // Hack mode: the saver's borderless form adopts Window (another program's,
  // on Dpy) instead of making a window, and the loop ends on SIGTERM and
  // SIGINT as when that form closes.
  void HostIn(Display* Dpy, unsigned long Window);

  // Where the core's screen origin lies on the X screen: the primary
  // output's corner, as (0, 0) is the primary monitor's corner on Windows.
  void SetScreenOrigin(int32_t X, int32_t Y) { FOrigin = {X, Y}; }

  void Initialize() override {}
  void SetTitle(const std::string& Title) override { FTitle = Title; }
  std::string Title() const override { return FTitle; }
  void HideFromTaskbar() override { FHideFromTaskbar = true; }
  // Closing the main window (or a stop signal) ends Run.
  std::unique_ptr<TNativeWindow> CreateFormWindow(const TWindowStyle& Style,
                                                  TWindowEvents& Events) override;
  void Run() override;
  int32_t ShowMessageBox(const std::string& Text, const std::string& Caption,
                         uint32_t Flags) override;
  bool CanDrawText(const std::string& Text) override;
  void ProcessMessages() override;
  void WaitMessage(uint32_t TimeoutMs) override;
  int32_t ShowCursor(bool Show) override;

  // Whether the main window has gone or a stop signal came: Run ends once
  // control returns to it.
  bool Terminated() const;

 private:
  class TListedWindow;
  // Lists Window (the first one listed is the main window) and gives the
  // form its hold on it.
  std::unique_ptr<TNativeWindow> List(std::unique_ptr<TLinuxWindow> Window);
  // Takes a window off the list as the form lets go of it.
  void Unlist(const TLinuxWindow* Window);
  // The adopted window while a form uses it.
  THostWindow* Host() const;
  void DispatchSdl();

  std::string FTitle;
  bool FHideFromTaskbar = false;
  int32_t FCursorCount = 0;
  TScreenPoint FOrigin;
  TFormWindowMaker FFramedMaker;
  Display* FHostDpy = nullptr;
  unsigned long FHostWindow = 0;
  THostWindow* FHost = nullptr;
  TLinuxWindow* FMain = nullptr;
  bool FMainMade = false;
  bool FStopped = false;
  std::map<uint32_t, TSdlWindow*> FSdlWindows;  // by SDL window id
  TSdlEventPump FSdlEvents;
};
