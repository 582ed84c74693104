// The executable's own resources: the sheets as BITMAP resources, loaded by
// name through the Windows loader, give the same pixels as the embedded BMP
// bytes; the form descriptions come from RCDATA; the icon and version exist.
#include "backends/win32/Win32Resources.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string_view>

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
    ASSERT_NE(FindResourceA(nullptr, s.Name, MAKEINTRESOURCEA(2)), nullptr)  // RT_BITMAP
        << s.Name << " is no bitmap resource";
    TBitmap viaWindows;
    ASSERT_TRUE(Resources.LoadBitmapResource(viaWindows, s.Name)) << s.Name;
    TResourceData bytes = EmbeddedResource(s.Name);
    ASSERT_TRUE(bytes.Found());
    TBitmap viaReader;
    ASSERT_TRUE(ReadBmp(bytes.Data, bytes.Size, viaReader).Ok);
    ASSERT_EQ(viaWindows.Width(), s.W);
    ASSERT_EQ(viaWindows.Height(), s.H);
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
  EXPECT_NE(FindResourceA(nullptr, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24)), nullptr)
      << "manifest";
  wchar_t path[MAX_PATH];
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  DWORD dummy = 0;
  EXPECT_GT(GetFileVersionInfoSizeW(path, &dummy), 0u);
  wchar_t name[64] = {};
  LoadStringW(GetModuleHandleW(nullptr), 1, name, 64);
  EXPECT_STREQ(name, L"Pelgrim Saver");
}

}  // namespace
