// FindResource/LoadResource for RCDATA; LoadImage + GetDIBits for BITMAP.
#include "backends/win32/Win32Resources.h"

#include <string>

#include "backends/win32/PgWindows.h"
#include "graphics/Graphics.h"
#include "resources/EmbeddedResources.h"

namespace pgwin {

TResourceData TWin32Resources::ResourceBytes(std::string_view Name) {
  std::string n(Name);
  HMODULE mod = GetModuleHandleW(nullptr);
  HRSRC r = FindResourceA(mod, n.c_str(), MAKEINTRESOURCEA(10));  // RT_RCDATA
  if (!r) return EmbeddedResource(Name);
  HGLOBAL g = LoadResource(mod, r);
  const void* p = g ? LockResource(g) : nullptr;
  if (!p) return EmbeddedResource(Name);
  return {static_cast<const uint8_t*>(p), SizeofResource(mod, r)};
}

// A bitmap resource of any depth, as 0x00RRGGBB words: GetDIBits does the
// palette lookup of the 8-bit sheets.
bool TWin32Resources::LoadBitmapResource(TBitmap& Bitmap, std::string_view Name) {
  std::string n(Name);
  HBITMAP h = static_cast<HBITMAP>(
      LoadImageA(GetModuleHandleA(nullptr), n.c_str(), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
  // Not a bitmap resource of this executable: the embedded bytes.
  if (!h) return LoadEmbeddedBitmap(Bitmap, Name);
  BITMAP bm{};
  GetObjectA(h, sizeof bm, &bm);
  TBitmap read(bm.bmWidth, bm.bmHeight);
  BITMAPINFO bi = TopDownInfo(read.Stride(), bm.bmHeight);
  HDC dc = GetDC(nullptr);
  int lines = read.Height() > 0 ? GetDIBits(dc, h, 0, static_cast<UINT>(bm.bmHeight),
                                            read.ScanLine(0), &bi, DIB_RGB_COLORS)
                                : 0;
  ReleaseDC(nullptr, dc);
  DeleteObject(h);
  if (lines != bm.bmHeight) return false;
  for (int32_t y = 0; y < read.Height(); ++y) {
    uint32_t* row = read.ScanLine(y);
    for (int32_t x = 0; x < read.Width(); ++x) row[x] &= 0x00FFFFFFu;
  }
  Bitmap.TakePixels(read);
  return true;
}

}  // namespace pgwin
