// The X11 desktop's scale: GDK_SCALE first, then Xft.dpi, as xrdb stores it.
#include "backends/linux/DesktopScale.h"

#include <gtest/gtest.h>

namespace {

TEST(DesktopScaleTest, GdkScaleElseXftDpiElseOne) {
  const char* const hidpi = "Xft.antialias:\t1\nXft.dpi:\t192\nXft.hinting:\t1\n";
  struct TCase {
    const char* GdkScale;
    const char* Resources;
    int32_t Scale;
  };
  const TCase cases[] = {
      {nullptr, nullptr, 1},
      {nullptr, "", 1},
      {nullptr, "Xft.antialias:\t1\n", 1},
      {nullptr, hidpi, 2},
      {nullptr, "Xft.dpi:\t96\n", 1},
      {nullptr, "Xft.dpi:\t144", 2},  // 1.5, a half to the even scale; no line end at the end
      {nullptr, "Xft.dpi: 240\n", 2},
      {nullptr, "Xft.dpi:\t288.0\n", 3},
      {nullptr, "  Xft.dpi :\t120\n", 1},
      {nullptr, "Xft.dpi:\t1000\n", 4},
      {nullptr, "Xft.dpi:\tlarge\n", 1},
      {nullptr, "Xft.dpi:\t0\n", 1},
      {nullptr, "Xft.dpiX:\t192\nXft.dpi:\t288\n", 3},  // another name is another resource
      {nullptr, "*Xft.dpi:\t192\n", 1},
      {"2", nullptr, 2},
      {"2", "Xft.dpi:\t96\n", 2},  // GDK_SCALE wins, as in GTK
      {"1", hidpi, 1},
      {"3", hidpi, 3},
      {"9", hidpi, 4},
      {"99999999999999999999", hidpi, 4},
      // Not a whole number of 1 or more: as if unset.
      {"", hidpi, 2},
      {"0", hidpi, 2},
      {"1.5", hidpi, 2},
      {"-2", nullptr, 1},
      {"two", nullptr, 1},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(X11DesktopScale(c.GdkScale, c.Resources), c.Scale)
        << (c.GdkScale ? c.GdkScale : "(unset)") << " / " << (c.Resources ? c.Resources : "(none)");
}

}  // namespace
