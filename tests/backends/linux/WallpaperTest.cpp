// The wallpaper as the desktops' settings name it, read through GIO from the
// tests' own copies of the desktops' schemas in the memory backend, and
// pictures scaled to cover the screen.
#include "backends/linux/Wallpaper.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gdk/gdk.h>
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

class TSettingsEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    setenv("GSETTINGS_BACKEND", "memory", 1);
    setenv("GSETTINGS_SCHEMA_DIR", PG_TEST_SCHEMAS, 1);
  }
};
const auto* const GEnvironment = ::testing::AddGlobalTestEnvironment(new TSettingsEnvironment);

struct TSettings {
  GSettings* S;
  explicit TSettings(const char* Schema) : S(g_settings_new(Schema)) {}
  ~TSettings() {
    // Every key back to its default, for the next test.
    GSettingsSchema* schema = nullptr;
    g_object_get(S, "settings-schema", &schema, nullptr);
    gchar** keys = g_settings_schema_list_keys(schema);
    for (gchar** k = keys; *k != nullptr; ++k) g_settings_reset(S, *k);
    g_strfreev(keys);
    g_settings_schema_unref(schema);
    g_object_unref(S);
  }
  void Set(const char* Key, const char* Value) { g_settings_set_string(S, Key, Value); }
};

// A picture file of W x H whose pixel (x, y) is Pixel(x, y) (0xAARRGGBB).
template <typename TPixel>
std::string SavePicture(const std::string& Name, int W, int H, TPixel Pixel) {
  GdkPixbuf* p = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, W, H);
  guchar* px = gdk_pixbuf_get_pixels(p);
  const int stride = gdk_pixbuf_get_rowstride(p);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const uint32_t v = Pixel(x, y);
      guchar* o = px + y * stride + x * 4;
      o[0] = v >> 16 & 0xFF;
      o[1] = v >> 8 & 0xFF;
      o[2] = v & 0xFF;
      o[3] = v >> 24;
    }
  const std::string path = (std::filesystem::path(::testing::TempDir()) / Name).string();
  EXPECT_TRUE(gdk_pixbuf_save(p, path.c_str(), "png", nullptr, nullptr));
  g_object_unref(p);
  return path;
}

TEST(WallpaperSourcesTest, TheCurrentDesktopFirstWithItsDefaultsThenTheOthersAsTheUserSetThem) {
  struct TCase {
    const char* Desktop;
    std::vector<std::pair<TDesktopKind, bool>> Want;
  };
  const TCase cases[] = {
      {"", {{dkGnome, false}, {dkMate, false}, {dkCinnamon, false}}},
      {"sway", {{dkGnome, false}, {dkMate, false}, {dkCinnamon, false}}},
      {"MATE", {{dkMate, true}, {dkGnome, false}, {dkCinnamon, false}}},
      {"ubuntu:GNOME", {{dkGnome, true}, {dkMate, false}, {dkCinnamon, false}}},
      {"X-Cinnamon", {{dkCinnamon, true}, {dkGnome, false}, {dkMate, false}}},
      {"mate", {{dkMate, true}, {dkGnome, false}, {dkCinnamon, false}}},
  };
  for (const TCase& c : cases) {
    std::vector<std::pair<TDesktopKind, bool>> got;
    for (const TWallpaperSource& s : WallpaperSources(c.Desktop))
      got.push_back({s.Kind, s.Defaults});
    EXPECT_EQ(got, c.Want) << "XDG_CURRENT_DESKTOP=" << c.Desktop;
  }
}

TEST(WallpaperChoiceTest, ReadsWhatEachDesktopNames) {
  TWallpaperChoice c;
  // Nobody set anything, and no desktop is current: the defaults of desktops
  // not running would be no wallpaper of this user's.
  EXPECT_FALSE(ReadWallpaperChoice(WallpaperSources(""), c));
  // The current desktop's default is its wallpaper.
  ASSERT_TRUE(ReadWallpaperChoice(WallpaperSources("MATE"), c));
  EXPECT_EQ(c.File, "/mate/default.png");
  {
    TSettings gnome("org.gnome.desktop.background");
    gnome.Set("picture-uri", "file:///home/u/Pictures/a%20b.jpg");
    ASSERT_TRUE(ReadWallpaperChoice(WallpaperSources(""), c));
    EXPECT_EQ(c.File, "/home/u/Pictures/a b.jpg");
    // In the dark style GNOME shows the dark key's picture.
    TSettings style("org.gnome.desktop.interface");
    style.Set("color-scheme", "prefer-dark");
    gnome.Set("picture-uri-dark", "file:///home/u/dark.png");
    ASSERT_TRUE(ReadWallpaperChoice(WallpaperSources(""), c));
    EXPECT_EQ(c.File, "/home/u/dark.png");
    // A picture elsewhere than on this machine is never fetched.
    gnome.Set("picture-uri-dark", "https://example.org/w.jpg");
    EXPECT_FALSE(ReadWallpaperChoice(WallpaperSources("GNOME"), c));
  }
  {
    // No picture: the desktop's plain colour.
    TSettings mate("org.mate.background");
    mate.Set("picture-options", "none");
    mate.Set("primary-color", "#102030");
    ASSERT_TRUE(ReadWallpaperChoice(WallpaperSources(""), c));
    EXPECT_TRUE(c.Plain);
    EXPECT_EQ(c.Color, 0x102030u);
  }
}

// The colour keys are read as GTK reads them (gdk_rgba_parse, which the
// program no longer links): every form it takes, and what it refuses.
TEST(WallpaperTest, ReadsColoursAsGtkDoes) {
  const char* const cases[] = {
      "#102030",
      "#abc",
      "#ABCDEF",
      "#58589191bcbc",
      "#123456789",
      "#0f0f0f0f0f0",
      "  #102030",
      "rgb(2,60,136)",
      "rgb( 10 , 20 , 30 ) ",
      " rgb(1,2,3)",
      "rgb(50%,0%,100%)",
      "rgba(1,2,3,0.5)",
      "rgb(300,-4,12.6)",
      "navy",
      "Dark Slate Gray",
      "darkslategrey",
      "LightGoldenrod1",
      "#12345",
      "#12g456",
      "rgb(1,2)",
      "rgba(1,2,3)",
      "rgb(1,2,3) x",
      "nosuchcolour",
      "",
      "#",
  };
  for (const char* text : cases) {
    GdkRGBA want{};
    const bool gtk = gdk_rgba_parse(&want, text);
    uint32_t got = 0;
    EXPECT_EQ(ParseDesktopColor(text, got), gtk) << text;
    if (!gtk) continue;
    auto byte = [](double v) { return static_cast<uint32_t>(std::lround(v * 255)); };
    EXPECT_EQ(got, byte(want.red) << 16 | byte(want.green) << 8 | byte(want.blue)) << text;
  }
  // Names come from the list given, blanks and case aside; no list, no names.
  const std::string list = (std::filesystem::path(::testing::TempDir()) / "rgb.txt").string();
  {
    std::ofstream out(list);
    out << "! a comment\n  1   2   3\t\tmy shade\n255 0 128\tOther\n";
  }
  uint32_t c = 0;
  EXPECT_TRUE(ParseDesktopColor("MyShade", c, list.c_str()));
  EXPECT_EQ(c, 0x010203u);
  EXPECT_TRUE(ParseDesktopColor("other", c, list.c_str()));
  EXPECT_EQ(c, 0xFF0080u);
  EXPECT_FALSE(ParseDesktopColor("navy", c, list.c_str()));
  EXPECT_FALSE(ParseDesktopColor("navy", c, "/nonexistent/rgb.txt"));
}

TEST(WallpaperTest, BackgroundXmlNamesItsFirstPictureAtTheSizeThatCovers) {
  const char* slideshow = R"(<background>
      <starttime><year>2011</year></starttime>
      <static><duration>1795.0</duration><file>/bg/first.jpg</file></static>
      <transition><duration>5.0</duration><from>/bg/first.jpg</from><to>/bg/second.jpg</to></transition>
      <static><duration>1795.0</duration><file>/bg/second.jpg</file></static>
    </background>)";
  EXPECT_EQ(BackgroundXmlFile(slideshow, 1920, 1080), "/bg/first.jpg");
  const char* sizes = R"(<background><static><duration>8640000.0</duration><file>
      <size width="1280" height="720">/bg/1280x720.svg</size>
      <size width="3840" height="2160">/bg/3840x2160.svg</size>
      <size width="1920" height="1200">/bg/1920x1200.svg</size>
    </file></static></background>)";
  EXPECT_EQ(BackgroundXmlFile(sizes, 1920, 1080), "/bg/1920x1200.svg");
  EXPECT_EQ(BackgroundXmlFile(sizes, 7680, 4320), "/bg/3840x2160.svg");
  EXPECT_EQ(BackgroundXmlFile("<background><static>", 1920, 1080), "");
}

TEST(WallpaperTest, CoversTheScreenCentredAndCutsTheOverhang) {
  // A 40 x 10 picture, red, green and blue in bands of 10, 20 and 10
  // columns, on a 20 x 20 screen: scaled by two, its middle half shows and
  // its ends are cut. The lower half is half transparent: over black.
  const std::string file = SavePicture("cover.png", 40, 10, [](int x, int y) {
    const uint32_t rgb = x < 10 ? 0xFF0000u : x < 30 ? 0x00FF00u : 0x0000FFu;
    return (y < 5 ? 0xFF000000u : 0x80000000u) | rgb;
  });
  std::vector<uint32_t> px(20 * 21, 0xDEADBEEF);
  ASSERT_TRUE(LoadCovering(file, px.data(), 20, 20, 21));
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 20; ++x) {
      const uint32_t p = px[y * 21 + x];
      ASSERT_EQ(p & 0xFF00FF, 0u) << "an end shows at " << x << "," << y;
      if (y < 8) {
        ASSERT_EQ(p, 0x00FF00u) << x << "," << y;
      } else if (y >= 12) {
        ASSERT_NEAR(static_cast<int>(p >> 8), 0x80, 1) << x << "," << y;
      }
    }
    ASSERT_EQ(px[y * 21 + 20], 0xDEADBEEFu) << "written past the row";
  }
  EXPECT_FALSE(LoadCovering(file + ".missing", px.data(), 20, 20, 21));
}

TEST(WallpaperTest, CopyWallpaperGoesOnToTheNextDesktopWhenAPictureIsMissing) {
  const std::string file = SavePicture("wall.png", 8, 8, [](int, int) { return 0xFF336699u; });
  TSettings gnome("org.gnome.desktop.background");
  gnome.Set("picture-uri", "file:///nowhere/missing.png");
  TSettings mate("org.mate.background");
  mate.Set("picture-filename", file.c_str());
  std::vector<uint32_t> px(16 * 9, 0);
  setenv("XDG_CURRENT_DESKTOP", "GNOME", 1);
  ASSERT_TRUE(CopyWallpaper(px.data(), 16, 9, 16));
  unsetenv("XDG_CURRENT_DESKTOP");
  for (uint32_t p : px) ASSERT_EQ(p, 0x336699u);
}

}  // namespace
