// <windows.h> for the Windows backend, without the macros whose names clash
// with the platform interfaces' methods (GetProfileInt, WriteProfileString).
// The core's raster-operation constants (SRCCOPY, ...) carry Windows' names
// and values; declared first, they stay usable under windows.h's macros.
#pragma once

#include "platform/graphics/Graphics.h"

#include <windows.h>

#undef GetProfileInt
#undef WriteProfileString
