// The system's dots per inch, which a system-DPI-aware program draws at: the
// settings dialog scales its 96-DPI design by it, and the game takes its
// scale from it.
#pragma once

#include "backends/win32/PgWindows.h"

namespace pgwin {

// What the design was made at.
constexpr int DesignDpi = 96;

// The screen's logical pixels per inch (the system DPI), DesignDpi where it
// cannot be read.
int SystemDpi();

// A length of the 96-DPI design at Dpi, rounded as Windows rounds it (MulDiv).
inline int AtDpi(int Value, int Dpi) {
  return MulDiv(Value, Dpi, DesignDpi);
}

}  // namespace pgwin
