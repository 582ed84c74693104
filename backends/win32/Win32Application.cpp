// Application object: the hidden application window, form windows, the
// message loop with ProcessMessages and the sleeping wait, the message box.
#include "backends/win32/Win32Application.h"

#include <algorithm>

#include <commctrl.h>

#include "backends/win32/Win32Fonts.h"
#include "backends/win32/Win32Text.h"
#include "backends/win32/Win32Window.h"

namespace pgwin {

namespace {

constexpr const wchar_t* AppClass = L"PelgrimApplication";

LRESULT CALLBACK AppWndProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  auto* app = reinterpret_cast<TWin32Application*>(GetWindowLongPtrW(Wnd, GWLP_USERDATA));
  HWND main = app ? app->MainWindow() : nullptr;
  switch (Msg) {
    case WM_ACTIVATE:
      // The application window is never meant to hold the focus: activation
      // passes on to the window it stands for.
      if (LOWORD(WParam) != WA_INACTIVE && main && IsWindowVisible(main)) {
        SetActiveWindow(main);
        return 0;
      }
      break;
    case WM_CLOSE:
      // Closing the taskbar entry closes the main window.
      if (main) PostMessageW(main, WM_CLOSE, 0, 0);
      return 0;
    default:
      break;
  }
  return DefWindowProcW(Wnd, Msg, WParam, LParam);
}

}  // namespace

TWin32Application::TWin32Application() : FInstance(GetModuleHandleW(nullptr)) {}

TWin32Application::~TWin32Application() {
  if (FAppWnd) DestroyWindow(FAppWnd);
}

void TWin32Application::Initialize() {
  if (FAppWnd) return;
  // The manifest asks for common controls 6; this loads them, so that the
  // dialog's buttons, edits and bars are the themed ones.
  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&icc);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = AppWndProc;
  wc.hInstance = FInstance;
  wc.hIcon = LoadIconW(FInstance, MAKEINTRESOURCEW(1));
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = AppClass;
  RegisterClassExW(&wc);
  TWin32Window::RegisterClass(FInstance);
  // A zero-size window in the middle of the screen: visible to the taskbar,
  // never to the user. Its title is the program's entry in the task list.
  int x = GetSystemMetrics(SM_CXSCREEN) / 2, y = GetSystemMetrics(SM_CYSCREEN) / 2;
  FAppWnd = CreateWindowExW(0, AppClass, Widen(FTitle).c_str(),
                            WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX,
                            x, y, 0, 0, nullptr, nullptr, FInstance, nullptr);
  if (FAppWnd) SetWindowLongPtrW(FAppWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

HWND TWin32Application::MainWindow() const {
  return FMain ? FMain->Wnd() : nullptr;
}

void TWin32Application::SetTitle(const std::string& Title) {
  FTitle = Title;
  if (FAppWnd) SetWindowTextW(FAppWnd, Widen(Title).c_str());
}

void TWin32Application::HideFromTaskbar() {
  // The application window carries the taskbar button; as a tool window it
  // has none and no place in the task switcher either.
  if (!FAppWnd) return;
  const LONG style = GetWindowLongA(FAppWnd, GWL_EXSTYLE);
  SetWindowLongA(FAppWnd, GWL_EXSTYLE, style | WS_EX_TOOLWINDOW);
}

std::unique_ptr<TNativeWindow> TWin32Application::CreateFormWindow(const TWindowStyle& Style,
                                                                   TWindowEvents& Events) {
  if (!FAppWnd) Initialize();
  auto w = std::make_unique<TWin32Window>(*this, Style, Events);
  FWindows.push_back(w.get());
  if (!FMainMade) {
    FMain = w.get();
    FMainMade = true;
  }
  return w;
}

void TWin32Application::WindowClosed(TWin32Window* Window) {
  if (Window == FMain) PostQuitMessage(0);
}

void TWin32Application::WindowDestroyed(TWin32Window* Window) {
  FWindows.erase(std::remove(FWindows.begin(), FWindows.end(), Window), FWindows.end());
  if (Window == FMain) FMain = nullptr;
}

bool TWin32Application::DialogMessage(MSG& Msg) {
  for (TWin32Window* w : FWindows)
    if (w->HasControls() && IsDialogMessageW(w->Wnd(), &Msg)) return true;
  return false;
}

void TWin32Application::Run() {
  if (!FMain || FTerminated) return;
  // Shown without activation, so that the main window gets the focus; a tool
  // window style keeps it off the taskbar even so.
  ShowWindow(FAppWnd, SW_SHOWNA);
  FMain->Show();
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (DialogMessage(msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  FTerminated = true;
}

void TWin32Application::ProcessMessages() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      // The loop that runs the application must see it too.
      PostQuitMessage(static_cast<int>(msg.wParam));
      FTerminated = true;
      return;
    }
    if (DialogMessage(msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

void TWin32Application::WaitMessage(uint32_t TimeoutMs) {
  // Returns as soon as input is queued, including input that an earlier
  // peek has already seen but left in the queue.
  MsgWaitForMultipleObjectsEx(0, nullptr, TimeoutMs, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
}

int32_t TWin32Application::ShowMessageBox(const std::string& Text, const std::string& Caption,
                                          uint32_t Flags) {
  // The wide call shows the Japanese text on any system code page.
  return MessageBoxW(FAppWnd, Widen(Text).c_str(), Widen(Caption).c_str(), Flags);
}

bool TWin32Application::CanDrawText(const std::string& Text) {
  return SomeFaceDraws(Widen(Text));
}

int32_t TWin32Application::ShowCursor(bool Show) {
  return ::ShowCursor(Show ? TRUE : FALSE);
}

}  // namespace pgwin
