// The application object and the form windows of the Windows backend: a
// hidden application window that carries the title and the taskbar entry,
// top-level windows owned by it that report their messages to the core's
// forms, the message loop and the sleeping wait.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "backends/win32/PgWindows.h"
#include "services/Services.h"

namespace pgwin {

class TWin32Window;

class TWin32Application : public TApplicationService {
 public:
  TWin32Application();
  ~TWin32Application() override;

  void Initialize() override;
  void SetTitle(const std::string& Title) override;
  std::string Title() const override { return FTitle; }
  void HideFromTaskbar() override;
  std::unique_ptr<TNativeWindow> CreateFormWindow(const TWindowStyle& Style,
                                                  TWindowEvents& Events) override;
  void Run() override;
  int32_t ShowMessageBox(const std::string& Text, const std::string& Caption,
                         uint32_t Flags) override;
  bool CanDrawText(const std::string& Text) override;
  void ProcessMessages() override;
  void WaitMessage(uint32_t TimeoutMs) override;
  int32_t ShowCursor(bool Show) override;

  HWND AppWindow() const { return FAppWnd; }
  // The main form's window while it exists, else null.
  HWND MainWindow() const;
  // Called by a window going away; the main one ends the message loop.
  void WindowClosed(TWin32Window* Window);
  void WindowDestroyed(TWin32Window* Window);

 private:
  // Keyboard navigation between a dialog window's controls; true when Msg
  // was taken for it.
  bool DialogMessage(MSG& Msg);

  HINSTANCE FInstance;
  HWND FAppWnd = nullptr;
  std::string FTitle;
  TWin32Window* FMain = nullptr;
  bool FMainMade = false;
  bool FTerminated = false;
  std::vector<TWin32Window*> FWindows;
};

}  // namespace pgwin
