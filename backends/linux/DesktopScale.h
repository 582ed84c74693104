// The scale an X11 desktop draws itself at, read as GTK and the desktops
// built on Xft read it: GDK_SCALE where the session sets it, else the
// resource Xft.dpi over 96.
#pragma once

#include <cstdint>

// From $GDK_SCALE (null when unset) and the display's resource string (as
// XResourceManagerString gives it, null when there is none): a GDK_SCALE of
// a whole number from 1 up, at most MaxScale; else ScaleForDpi of Xft.dpi;
// else 1.
int32_t X11DesktopScale(const char* GdkScale, const char* Resources);

// The value of the resource Xft.dpi in Resources; 0 where it has none that
// is a number.
double XftDpi(const char* Resources);
