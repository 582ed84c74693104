// <windows.h> for the Windows backend, without the macros whose names clash
// with the platform interfaces' methods (GetProfileInt, WriteProfileString).
// The core's constants that carry Windows' names and values (SRCCOPY,
// SHIFTJIS_CHARSET, ...) are declared first, so they stay usable under
// windows.h's macros of the same names.
#pragma once

#include "forms/Font.h"
#include "graphics/Graphics.h"

#include <windows.h>

#undef GetProfileInt
#undef WriteProfileString

namespace pgwin {

// The header of a 32-bit top-down DIB WidthWords wide: its words are
// 0x00RRGGBB with row 0 at the top, the layout of our bitmaps, so blits and
// reads through it convert nothing on our side.
inline BITMAPINFO TopDownInfo(int32_t WidthWords, int32_t Height) {
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = WidthWords;
  bi.bmiHeader.biHeight = -Height;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  return bi;
}

}  // namespace pgwin
