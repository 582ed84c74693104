// Window procedure of the form windows: mouse, key, click, activation, paint,
// resize and close reach the form; bitmaps are shown rectangle by rectangle,
// blitted from the window's own DIB section when the frame was composed in
// it, else with SetDIBitsToDevice.
#include "backends/win32/Win32Window.h"

#include <windowsx.h>

#include <algorithm>
#include <string>
#include <vector>

#include "backends/win32/Win32Application.h"
#include "backends/win32/Win32Dpi.h"
#include "backends/win32/Win32Fonts.h"
#include "backends/win32/Win32Text.h"
#include "graphics/Graphics.h"

namespace pgwin {

namespace {

TShiftState MouseShift(WPARAM w) {
  TShiftState s = 0;
  if (w & MK_SHIFT) s |= ssShift;
  if (w & MK_CONTROL) s |= ssCtrl;
  if (w & MK_LBUTTON) s |= ssLeft;
  if (w & MK_RBUTTON) s |= ssRight;
  if (w & MK_MBUTTON) s |= ssMiddle;
  if (GetKeyState(VK_MENU) < 0) s |= ssAlt;
  return s;
}

TShiftState KeyShift() {
  TShiftState s = 0;
  if (GetKeyState(VK_SHIFT) < 0) s |= ssShift;
  if (GetKeyState(VK_CONTROL) < 0) s |= ssCtrl;
  if (GetKeyState(VK_MENU) < 0) s |= ssAlt;
  return s;
}

}  // namespace

void TWin32Window::RegisterClass(HINSTANCE Instance) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = WndProc;
  wc.hInstance = Instance;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hIcon = LoadIconW(Instance, MAKEINTRESOURCEW(1));
  wc.lpszClassName = ClassName;
  RegisterClassExW(&wc);
}

TWin32Window::TWin32Window(TWin32Application& App, const TWindowStyle& Style, TWindowEvents& Events)
    : FApp(App), FEvents(Events), FBorderless(Style.Borderless) {
  if (Style.Color & 0x80000000u) {
    FBrush = GetSysColorBrush(static_cast<int>(Style.Color & 0xFF));
  } else {
    FBrush = CreateSolidBrush(Style.Color & 0xFFFFFF);
    FOwnBrush = true;
  }
  // No WS_CLIPCHILDREN: a group box paints only its frame and caption, and
  // the form's own background must show through inside it.
  DWORD style = 0;
  DWORD ex = 0;
  if (Style.Borderless) {
    style |= WS_POPUP;
  } else {
    // A fixed dialog frame: caption and close box, no sizing, no minimise or
    // maximise box.
    style |= WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_DLGFRAME;
    ex |= WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;
  }
  if (Style.StayOnTop) ex |= WS_EX_TOPMOST;
  // A framed form (the dialog) was designed at 96 DPI and is drawn at the
  // system's, as dialogs scale; a borderless one takes the screen's pixels
  // as they are.
  const int dpi = Style.Borderless ? DesignDpi : SystemDpi();
  RECT r{AtDpi(Style.Left, dpi), AtDpi(Style.Top, dpi), AtDpi(Style.Left + Style.ClientWidth, dpi),
         AtDpi(Style.Top + Style.ClientHeight, dpi)};
  const int x = r.left, y = r.top;
  AdjustWindowRectEx(&r, style, FALSE, ex);
  // The window is placed where the form was designed, by its outer corner.
  int w = r.right - r.left, h = r.bottom - r.top;
  HINSTANCE inst = GetModuleHandleW(nullptr);
  // Owned by the application window, so that the application window alone
  // has the taskbar entry.
  FWnd = CreateWindowExW(ex, ClassName, Widen(Style.Caption).c_str(), style, x, y, w, h,
                         App.AppWindow(), nullptr, inst, this);
  if (FWnd) {
    RECT cr;
    GetClientRect(FWnd, &cr);
    FClientW = cr.right;
    FClientH = cr.bottom;
  }
  FMade = true;
  // A form with controls gets their native widgets, in the form's font.
  if (TWindowControls controls = Events.WindowControls(); FWnd && !controls.InTabOrder.empty()) {
    if (controls.Font) FFont = CreateFormFont(*controls.Font, dpi);
    FControls.Create(FWnd, controls.InTabOrder, FFont, dpi);
    FHasControls = true;
    FFocus = FControls.FirstTabStop();
  }
}

TWin32Window::~TWin32Window() {
  if (FWnd) {
    SetWindowLongPtrW(FWnd, GWLP_USERDATA, 0);
    DestroyWindow(FWnd);
  }
  FApp.WindowDestroyed(this);
  FreeFrame();
  if (FFrameDC) DeleteDC(FFrameDC);
  if (FOwnBrush && FBrush) DeleteObject(FBrush);
  if (FFont) DeleteObject(FFont);
}

void TWin32Window::SetBounds(int32_t Left, int32_t Top, int32_t Width, int32_t Height) {
  if (FWnd) SetWindowPos(FWnd, nullptr, Left, Top, Width, Height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void TWin32Window::Show() {
  if (!FWnd) return;
  ShowWindow(FWnd, SW_SHOW);
  SetForegroundWindow(FWnd);
  UpdateWindow(FWnd);
}

void TWin32Window::PresentRects(const TBitmap& Bitmap, std::span<const TRect> Rects) {
  if (!FWnd || Rects.empty() || Bitmap.Width() <= 0 || Bitmap.Height() <= 0) return;
  RECT cr;
  if (!GetClientRect(FWnd, &cr)) return;
  const int32_t w = std::min<int32_t>(Bitmap.Width(), cr.right);
  const int32_t h = std::min<int32_t>(Bitmap.Height(), cr.bottom);
  if (w <= 0 || h <= 0) return;
  HDC dc = GetDC(FWnd);
  if (!dc) return;
  // Composed in the lent frame itself: GDI blits out of it, and nothing is
  // copied on our side.
  const bool lent = FFrameDib && Bitmap.ScanLine(0) == FFrameBits && Bitmap.Stride() == FFrameW &&
                    Bitmap.Width() <= FFrameW && Bitmap.Height() <= FFrameH;
  for (const TRect& r : Rects) {
    const TRect c = ClipToBitmap(r.Left, r.Top, r.Right, r.Bottom, w, h);
    if (c.IsEmpty()) continue;
    if (lent) {
      BitBlt(dc, c.Left, c.Top, c.Width(), c.Height(), FFrameDC, c.Left, c.Top, SRCCOPY);
    } else {
      // A DIB of just these rows, starting at the rectangle's first, shown
      // whole: SetDIBitsToDevice counts its source rows from the DIB's bottom
      // even when it is top-down, which a DIB as tall as the rows makes moot.
      BITMAPINFO bi = TopDownInfo(Bitmap.Stride(), c.Height());
      SetDIBitsToDevice(dc, c.Left, c.Top, static_cast<DWORD>(c.Width()),
                        static_cast<DWORD>(c.Height()), c.Left, 0, 0, static_cast<UINT>(c.Height()),
                        Bitmap.ScanLine(c.Top), &bi, DIB_RGB_COLORS);
    }
  }
  // GDI may hold blits back in a batch, and the next frame is drawn into the
  // lent pixels straight away.
  if (lent) GdiFlush();
  ReleaseDC(FWnd, dc);
}

bool TWin32Window::FramePixels(TPixelBuffer& Pixels) {
  if (!FWnd || FClientW <= 0 || FClientH <= 0) return false;
  if (!FFrameDib || FFrameW != FClientW || FFrameH != FClientH) {
    // The frame lent before the resize goes only now: the form copied what it
    // needed out of it while it heard of the resize.
    FreeFrame();
    if (!MakeFrame(FClientW, FClientH)) return false;
  }
  // Rows of a 32-bit DIB are never padded.
  Pixels = TPixelBuffer{FFrameBits, FFrameW, FFrameH, FFrameW};
  return true;
}

bool TWin32Window::MakeFrame(int32_t Width, int32_t Height) {
  if (!FFrameDC) FFrameDC = CreateCompatibleDC(nullptr);
  if (!FFrameDC) return false;
  BITMAPINFO bi = TopDownInfo(Width, Height);
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(FFrameDC, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!dib || !bits) {
    if (dib) DeleteObject(dib);
    return false;
  }
  HGDIOBJ old = SelectObject(FFrameDC, dib);
  // The DC's own bitmap, selected back before a DIB is deleted.
  if (!FFrameOld) FFrameOld = old;
  FFrameDib = dib;
  FFrameBits = static_cast<uint32_t*>(bits);
  FFrameW = Width;
  FFrameH = Height;
  return true;
}

void TWin32Window::FreeFrame() {
  if (!FFrameDib) return;
  SelectObject(FFrameDC, FFrameOld);
  DeleteObject(FFrameDib);
  FFrameDib = nullptr;
  FFrameBits = nullptr;
  FFrameW = FFrameH = 0;
}

void TWin32Window::ClientResized(int32_t Width, int32_t Height) {
  if (Width == FClientW && Height == FClientH) return;
  FClientW = Width;
  FClientH = Height;
  // Sized while CreateWindowEx still runs: nothing is lent yet, and the form
  // does not know its window.
  if (!FMade) return;
  FEvents.WindowResize();
}

void TWin32Window::Close() {
  if (FClosed || !FWnd) return;
  TCloseAction action = caHide;
  FEvents.WindowClose(action);
  if (action == caNone) return;
  // Hidden now, destroyed with this object: the caller may be running inside
  // this window's own paint handler, where destroying it would pull the
  // window out from under the message that is being handled.
  FClosed = true;
  ShowWindow(FWnd, SW_HIDE);
  FApp.WindowClosed(this);
}

LRESULT CALLBACK TWin32Window::WndProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  if (Msg == WM_NCCREATE) {
    auto* cs = reinterpret_cast<CREATESTRUCTW*>(LParam);
    auto* self = static_cast<TWin32Window*>(cs->lpCreateParams);
    self->FWnd = Wnd;
    SetWindowLongPtrW(Wnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<TWin32Window*>(GetWindowLongPtrW(Wnd, GWLP_USERDATA));
  if (!self) return DefWindowProcW(Wnd, Msg, WParam, LParam);
  return self->HandleMessage(Msg, WParam, LParam);
}

LRESULT TWin32Window::HandleMessage(UINT Msg, WPARAM WParam, LPARAM LParam) {
  switch (Msg) {
    case WM_ERASEBKGND: {
      RECT r;
      GetClientRect(FWnd, &r);
      FillRect(reinterpret_cast<HDC>(WParam), &r, FBrush);
      return 1;
    }
    case WM_PAINT: {
      // The update region is made valid first: the saver's first paint runs
      // the whole frame loop and must not be asked to paint again and again.
      PAINTSTRUCT ps;
      BeginPaint(FWnd, &ps);
      EndPaint(FWnd, &ps);
      FEvents.WindowPaint();
      return 0;
    }
    case WM_SIZE:
      // Minimised, the window comes back at the size it had, with its pixels.
      if (WParam != SIZE_MINIMIZED) ClientResized(LOWORD(LParam), HIWORD(LParam));
      return 0;
    case WM_ACTIVATE:
      if (LOWORD(WParam) == WA_INACTIVE) {
        FFocus = GetFocus();
      } else {
        // The focus goes back to the control that had it, else to the window
        // itself: with no focus at all, keys would arrive as system keys.
        SetFocus(FFocus && IsChild(FWnd, FFocus) ? FFocus : FWnd);
        FEvents.WindowActivate();
      }
      return 0;
    case WM_MOUSEMOVE:
      FEvents.WindowMouseMove(MouseShift(WParam), GET_X_LPARAM(LParam), GET_Y_LPARAM(LParam));
      return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
      uint16_t key = static_cast<uint16_t>(WParam);
      FEvents.WindowKeyDown(key, KeyShift());
      // Alt+F4 and the system menu keep working in a framed window.
      if (Msg == WM_SYSKEYDOWN && key) break;
      return 0;
    }
    case WM_LBUTTONDOWN:
      FLeftDown = true;
      SetCapture(FWnd);
      return 0;
    case WM_LBUTTONUP: {
      bool was = FLeftDown;
      FLeftDown = false;
      ReleaseCapture();
      POINT p{GET_X_LPARAM(LParam), GET_Y_LPARAM(LParam)};
      RECT r;
      GetClientRect(FWnd, &r);
      // A click is a press and release on the window; releasing elsewhere
      // after pressing here is no click.
      if (was && PtInRect(&r, p)) FEvents.WindowClick();
      return 0;
    }
    case WM_CAPTURECHANGED:
      FLeftDown = false;
      return 0;
    case WM_SYSCOMMAND:
      // While the saver covers the screen, Windows must not start a saver
      // over it.
      if (FBorderless && (WParam & 0xFFF0) == SC_SCREENSAVE) return 0;
      break;
    case WM_CLOSE:
      Close();
      return 0;
    case WM_COMMAND:
    case WM_HSCROLL:
    case WM_VSCROLL:
      if (FControls.HandleMessage(Msg, WParam, LParam)) return 0;
      break;
    default:
      break;
  }
  return DefWindowProcW(FWnd, Msg, WParam, LParam);
}

}  // namespace pgwin
