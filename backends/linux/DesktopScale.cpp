/*
 * Works out a whole-number scale from two strings: a usable GdkScale decides alone, otherwise the
 * dpi found by scanning Resources goes to ScaleForDpi.
 */
#include "backends/linux/DesktopScale.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "services/Services.h"

double XftDpi(const char* Resources) {
  if (Resources == nullptr) return 0;
  // One "name:\tvalue" a line, as xrdb stores the database.
  std::string_view rest(Resources);
  while (!rest.empty()) {
    const size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    // Advanced before any continue below, so a skipped line cannot be read again; a last line
    // without a newline leaves rest empty and ends the loop.
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    const size_t first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos) continue;
    line.remove_prefix(first);
    constexpr std::string_view name = "Xft.dpi";
    if (!line.starts_with(name)) continue;
    line.remove_prefix(name.size());
    const size_t colon = line.find_first_not_of(" \t");
    if (colon == std::string_view::npos || line[colon] != ':') continue;
    // The copy ends with the line, so strtod cannot read on into the next one.
    const std::string value(line.substr(colon + 1));
    char* after = nullptr;
    const double dpi = std::strtod(value.c_str(), &after);
    // The first Xft.dpi line decides even when its value is bad: "96 " gives 96, "96dpi" gives 0.
    if (after == value.c_str() ||
        std::string_view(after).find_first_not_of(" \t\r") != std::string_view::npos)
      return 0;
    return dpi;
  }
  return 0;
}

int32_t X11DesktopScale(const char* GdkScale, const char* Resources) {
  // GTK takes only a whole number there; anything else leaves the choice to
  // the resources, as an unset variable does.
  if (GdkScale != nullptr && *GdkScale != '\0' &&
      std::strspn(GdkScale, "0123456789") == std::strlen(GdkScale)) {
    const long v = std::strtol(GdkScale, nullptr, 10);
    // "2" returns 2 here, while "0" falls through to the resources, as does "1.5" for its dot.
    if (v >= 1) return static_cast<int32_t>(std::min<long>(v, MaxScale));
  }
  const double dpi = XftDpi(Resources);
  return dpi > 0 ? ScaleForDpi(dpi) : 1;
}
