// The desktop window's rectangle and its image through GetDC and BitBlt into a 32-bit DIB section,
// whose words are then our bitmap's pixels.
#include "backends/win32/Win32Desktop.h"

#include "backends/win32/PgWindows.h"
#include "backends/win32/Win32Dpi.h"
#include "graphics/Graphics.h"

namespace pgwin {

bool TWin32Desktop::ScreenRect(TRect& Rect) {
  // The desktop window covers the primary screen.
  RECT r;
  if (!::GetWindowRect(::GetDesktopWindow(), &r)) return false;
  Rect = ::Rect(r.left, r.top, r.right, r.bottom);
  return true;
}

bool TWin32Desktop::CopyScreen(TBitmap& Dest) {
  const int32_t Width = Dest.Width(), Height = Dest.Height();
  if (Width <= 0 || Height <= 0) return false;
  HWND wnd = ::GetDesktopWindow();
  HDC src = GetDC(wnd);
  if (!src) return false;
  // A top-down 32-bit DIB section: the blit converts whatever the screen's
  // format is into 0x00RRGGBB words, row 0 at the top, as our bitmaps hold them.
  BITMAPINFO bi = TopDownInfo(Width, Height);
  void* bits = nullptr;
  HDC mem = CreateCompatibleDC(src);
  HBITMAP dib = CreateDIBSection(src, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  bool ok = false;
  if (mem && dib && bits) {
    HGDIOBJ old = SelectObject(mem, dib);
    ok = BitBlt(mem, 0, 0, Width, Height, src, 0, 0, SRCCOPY) != 0;
    GdiFlush();
    SelectObject(mem, old);
    if (ok) {
      const auto* row = static_cast<const uint32_t*>(bits);
      for (int32_t y = 0; y < Height; ++y, row += Width) {
        uint32_t* out = Dest.ScanLine(y);
        // The top byte of a DIB word is undefined; ours is always 0.
        for (int32_t x = 0; x < Width; ++x) out[x] = row[x] & 0x00FFFFFFu;
      }
    }
  }
  if (dib) DeleteObject(dib);
  if (mem) DeleteDC(mem);
  ReleaseDC(wnd, src);
  return ok;
}

int32_t TWin32Desktop::DesktopScale() {
  return ScaleForDpi(SystemDpi());
}

}  // namespace pgwin
