// One top-level window of a form: its Win32 window procedure turns messages
// into the form's events, and it presents the core's bitmaps.
#pragma once

#include <memory>

#include "platform/Services.h"
#include "platform/win32/PgWindows.h"
#include "platform/win32/Win32Controls.h"

namespace pgwin {

class TWin32Application;

// The application and the event sink are held by reference, not owned, so both must outlive the
// window.
class TWin32Window : public TNativeWindow {
 public:
  static constexpr const wchar_t* ClassName = L"PelgrimForm";
  // Windows needs the class registered under ClassName before a window of that class can be
  // created.
  static void RegisterClass(HINSTANCE Instance);

  TWin32Window(TWin32Application& App, const TWindowStyle& Style, TWindowEvents& Events);
  ~TWin32Window() override;

  THandle Handle() const override { return reinterpret_cast<THandle>(FWnd); }
  void SetBounds(int32_t Left, int32_t Top, int32_t Width, int32_t Height) override;
  void Show() override;
  void Present(const TBitmap& Bitmap) override;
  void Close() override;

  HWND Wnd() const { return FWnd; }
  const TWin32ControlHost& Controls() const { return FControls; }
  bool HasControls() const { return FHasControls; }

 private:
  // Static because Windows calls it as a plain function, without an object; HandleMessage takes
  // the same message as a member.
  static LRESULT CALLBACK WndProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);
  LRESULT HandleMessage(UINT Msg, WPARAM WParam, LPARAM LParam);

  TWin32Application& FApp;
  TWindowEvents& FEvents;
  HWND FWnd = nullptr;
  HBRUSH FBrush = nullptr;
  bool FOwnBrush = false;
  HFONT FFont = nullptr;
  // Unlike the other plain members it has no default here, so the constructor must set it before
  // it is read.
  bool FBorderless;
  bool FLeftDown = false;
  bool FClosed = false;
  bool FHasControls = false;
  HWND FFocus = nullptr;
  TWin32ControlHost FControls;
};

}  // namespace pgwin
