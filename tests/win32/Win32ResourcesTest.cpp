// The executable's own resources: the sheets as BITMAP resources, loaded by
// name through the Windows loader, give the same pixels as the embedded BMP
// bytes; the form descriptions come from RCDATA; the icon and version exist.
#include "backends/win32/Win32Resources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "backends/win32/PgWindows.h"
#include "backends/win32/Win32Resources.h"
#include "graphics/BmpReader.h"
#include "graphics/Graphics.h"
#include "resources/EmbeddedResources.h"

namespace {

class Win32ResourcesTest : public ::testing::Test {
 protected:
  pgwin::TWin32Resources Resources;
};

TEST_F(Win32ResourcesTest, SheetsLoadFromBitmapResourcesWithTheirOwnPixels) {
  struct {
    const char* Name;
    int32_t W, H;
  } sheets[] = {{"CHARA", 144, 128}, {"SHOT", 224, 64}};
  for (const auto& s : sheets) {
    // Asking Windows for the name under the bitmap type first pins down what kind of resource the
    // sheet is; comparing pixels alone would not tell.
    ASSERT_NE(FindResourceA(nullptr, s.Name, MAKEINTRESOURCEA(2)), nullptr)  // RT_BITMAP
        << s.Name << " is no bitmap resource";
    TBitmap viaWindows;
    ASSERT_TRUE(Resources.LoadBitmapResource(viaWindows, s.Name)) << s.Name;
    TResourceData bytes = EmbeddedResource(s.Name);
    ASSERT_TRUE(bytes.Found());
    TBitmap viaReader;
    ASSERT_TRUE(ReadBmp(bytes.Data, bytes.Size, viaReader).Ok);
    // Asserted, not just expected, because the row loop below takes its bounds from the table and
    // would otherwise read past a smaller sheet.
    ASSERT_EQ(viaWindows.Width(), s.W);
    ASSERT_EQ(viaWindows.Height(), s.H);
    // Counts differing rows, so a bad sheet gives one failure instead of thousands. Going through
    // ScanLine keeps the check independent of how each bitmap orders its rows in memory. At 4
    // bytes a pixel, CHARA compares 4 * 144 = 576 bytes in each of 128 rows.
    int32_t diff = 0;
    for (int32_t y = 0; y < s.H; ++y)
      diff += std::memcmp(viaWindows.ScanLine(y), viaReader.ScanLine(y), 4 * s.W) != 0;
    EXPECT_EQ(diff, 0) << s.Name << ": rows that differ";
  }
  TBitmap none;
  EXPECT_FALSE(Resources.LoadBitmapResource(none, "NOSUCHSHEET"));
}

TEST_F(Win32ResourcesTest, FormDescriptionsComeFromRcData) {
  for (const char* name : {"TPGSAVER", "TSETTING"}) {
    // The handle is kept for the address check at the end of the loop: locking a resource gives a
    // pointer into the loaded module, so equal pointers mean the same resource and not merely
    // equal bytes.
    HRSRC r = FindResourceA(nullptr, name, MAKEINTRESOURCEA(10));  // RT_RCDATA
    ASSERT_NE(r, nullptr) << name;
    TResourceData d = Resources.ResourceBytes(name);
    TResourceData e = EmbeddedResource(name);
    ASSERT_TRUE(d.Found() && e.Found()) << name;
    EXPECT_EQ(std::string_view(reinterpret_cast<const char*>(d.Data), d.Size),
              std::string_view(reinterpret_cast<const char*>(e.Data), e.Size));
    // The bytes are the executable's own resource, not the embedded copy.
    EXPECT_EQ(d.Data, static_cast<const uint8_t*>(LockResource(LoadResource(nullptr, r))));
  }
}

TEST_F(Win32ResourcesTest, IconManifestAndVersionAreThere) {
  EXPECT_NE(LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1)), nullptr);
  // Type 24 is RT_MANIFEST, and ID 1 is the one Windows looks for when it starts an executable.
  EXPECT_NE(FindResourceA(nullptr, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24)), nullptr)
      << "manifest";
  wchar_t path[MAX_PATH];
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  DWORD dummy = 0;
  // The version is looked up through the file's path, not the module handle; a size of 0 means
  // that the file has no version resource.
  EXPECT_GT(GetFileVersionInfoSizeW(path, &dummy), 0u);
  wchar_t name[64] = {};
  LoadStringW(GetModuleHandleW(nullptr), 1, name, 64);
  EXPECT_STREQ(name, L"Pelgrim Saver");
}

// The icon at every size it holds, up to the 256 pixels of Explorer's large
// views, each a whole-number enlargement of the 16-pixel drawing: every
// 16th of it one colour.
TEST_F(Win32ResourcesTest, TheIconHasSharpImagesUpTo256Pixels) {
  HRSRC group = FindResourceW(nullptr, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(14));  // RT_GROUP_ICON
  ASSERT_NE(group, nullptr);
  const auto* dir = static_cast<const BYTE*>(LockResource(LoadResource(nullptr, group)));
  // The group directory starts with three WORDs, the last of them the image count at offset 4.
  // Entries of 14 bytes follow from offset 6, each with its width in the first byte: the fourth
  // entry is at 6 + 14 * 3 = 48.
  const WORD count = *reinterpret_cast<const WORD*>(dir + 4);
  std::vector<int> sizes;
  for (WORD i = 0; i < count; ++i) {
    const int w = dir[6 + 14 * i];  // 0 stands for 256
    sizes.push_back(w == 0 ? 256 : w);
  }
  EXPECT_EQ(sizes, (std::vector<int>{16, 32, 48, 256}));
  for (int size : sizes) {
    HICON icon = static_cast<HICON>(
        LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1), IMAGE_ICON, size, size, 0));
    ASSERT_NE(icon, nullptr) << size;
    HDC dc = CreateCompatibleDC(nullptr);
    BITMAPINFO bi = pgwin::TopDownInfo(size, size);
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(dib, nullptr);
    HGDIOBJ old = SelectObject(dc, dib);
    RECT all{0, 0, size, size};
    // Where the icon is transparent this grey stays, so such pixels have a defined colour in the
    // comparisons below.
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
    ASSERT_TRUE(DrawIconEx(dc, 0, 0, icon, size, size, 0, nullptr, DI_NORMAL)) << size;
    // GDI may batch its drawing, so it must be flushed before the pixels are read directly from
    // memory.
    GdiFlush();
    const auto* px = static_cast<const uint32_t*>(bits);
    const int block = size / 16;
    int blurred = 0, colours = 0;
    std::vector<uint32_t> seen;
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        // The top byte is no part of the colour and may differ between equal colours, so it is
        // masked off.
        const uint32_t p = px[y * size + x] & 0xFFFFFF;
        // Each pixel must equal the top left pixel of its block. At size 48 a block is 3 pixels,
        // so (7, 4) is compared with (6, 3). At size 16 each pixel meets itself, and the colour
        // count is the check that matters.
        blurred += p != (px[(y / block * block) * size + x / block * block] & 0xFFFFFF);
        if (std::find(seen.begin(), seen.end(), p) == seen.end()) seen.push_back(p);
      }
    colours = static_cast<int>(seen.size());
    EXPECT_EQ(blurred, 0) << size << " pixels";
    // An icon that drew nothing would pass the block check with plain grey; several distinct
    // colours show that there is a picture.
    EXPECT_GE(colours, 5) << size << " pixels: the drawing is missing";
    // A bitmap cannot be deleted while it is selected into a device context, so the old one goes
    // back first.
    SelectObject(dc, old);
    DeleteObject(dib);
    DeleteDC(dc);
    DestroyIcon(icon);
  }
}

}  // namespace
