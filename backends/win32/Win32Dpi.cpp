/*
 * Reads the system DPI from a briefly borrowed screen device context.
 */
#include "backends/win32/Win32Dpi.h"

namespace pgwin {

int SystemDpi() {
  HDC dc = GetDC(nullptr);
  if (!dc) return DesignDpi;
  const int dpi = GetDeviceCaps(dc, LOGPIXELSY);
  ReleaseDC(nullptr, dc);
  // With 0, AtDpi would turn lengths into 0.
  return dpi > 0 ? dpi : DesignDpi;
}

}  // namespace pgwin
