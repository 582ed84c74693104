// The Windows tests' eye on the player: the screen through GDI, as the saver
// copies the desktop, and the size she is drawn at in it (GirlFinder.h).
//   pg_girl_probe      prints "girl=WxH", or "girl=none" when she is not found
#include <cstdio>
#include <vector>

#include "backends/win32/PgWindows.h"
#include "tests/e2e/GirlFinder.h"

int main() {
  const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  BITMAPINFO bi = pgwin::TopDownInfo(w, h);
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!mem || !dib || !bits) return 3;
  HGDIOBJ old = SelectObject(mem, dib);
  BitBlt(mem, 0, 0, w, h, screen, 0, 0, SRCCOPY);
  GdiFlush();
  const auto* px = static_cast<const uint32_t*>(bits);
  std::vector<uint32_t> pixels(px, px + static_cast<size_t>(w) * h);
  for (uint32_t& p : pixels) p &= 0xFFFFFF;
  const int block = GirlBlock(pixels, w, h);
  if (block == 0)
    std::printf("girl=none\n");
  else
    std::printf("girl=%dx%d\n", 24 * block, 32 * block);
  SelectObject(mem, old);
  DeleteObject(dib);
  DeleteDC(mem);
  ReleaseDC(nullptr, screen);
  return 0;
}
