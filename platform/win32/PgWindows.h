// <windows.h> for the Windows backend, without the macros whose names clash
// with the platform interfaces' methods (GetProfileInt, WriteProfileString).
// The core's constants that carry Windows' names and values (SRCCOPY,
// SHIFTJIS_CHARSET, ...) are declared first, so they stay usable under
// windows.h's macros of the same names.
#pragma once

#include "platform/forms/Font.h"
#include "platform/graphics/Graphics.h"

#include <windows.h>

#undef GetProfileInt
#undef WriteProfileString
