// One top-level window of a form: its Win32 window procedure turns messages
// into the form's events, and it presents the core's bitmaps, or lends a DIB
// section of its client size for the frame to be composed in.
#pragma once

#include <memory>
#include <span>

#include "backends/win32/PgWindows.h"
#include "backends/win32/Win32Controls.h"
#include "services/Services.h"

namespace pgwin {

class TWin32Application;

class TWin32Window : public TNativeWindow {
 public:
  static constexpr const wchar_t* ClassName = L"PelgrimForm";
  static void RegisterClass(HINSTANCE Instance);

  TWin32Window(TWin32Application& App, const TWindowStyle& Style, TWindowEvents& Events);
  ~TWin32Window() override;

  THandle Handle() const override { return reinterpret_cast<THandle>(FWnd); }
  void SetBounds(int32_t Left, int32_t Top, int32_t Width, int32_t Height) override;
  void Show() override;
  void PresentRects(const TBitmap& Bitmap, std::span<const TRect> Rects) override;
  bool FramePixels(TPixelBuffer& Pixels) override;
  void Close() override;

  HWND Wnd() const { return FWnd; }
  const TWin32ControlHost& Controls() const { return FControls; }
  bool HasControls() const { return FHasControls; }

 private:
  static LRESULT CALLBACK WndProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);
  LRESULT HandleMessage(UINT Msg, WPARAM WParam, LPARAM LParam);
  void ClientResized(int32_t Width, int32_t Height);
  bool MakeFrame(int32_t Width, int32_t Height);
  void FreeFrame();

  TWin32Application& FApp;
  TWindowEvents& FEvents;
  HWND FWnd = nullptr;
  HBRUSH FBrush = nullptr;
  bool FOwnBrush = false;
  HFONT FFont = nullptr;
  bool FBorderless;
  bool FLeftDown = false;
  bool FClosed = false;
  bool FHasControls = false;
  HWND FFocus = nullptr;
  TWin32ControlHost FControls;
  // The client size as last reported by the window system; a lent frame of
  // another size is replaced when the pixels are asked for next.
  int32_t FClientW = 0, FClientH = 0;
  bool FMade = false;
  // The lent pixels: a top-down DIB section selected into a memory DC, so
  // that presenting them is a blit within GDI.
  HDC FFrameDC = nullptr;
  HBITMAP FFrameDib = nullptr;
  HGDIOBJ FFrameOld = nullptr;
  uint32_t* FFrameBits = nullptr;
  int32_t FFrameW = 0, FFrameH = 0;
};

}  // namespace pgwin
