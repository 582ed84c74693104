// <windows.h> for the Windows backend, without the macros whose names clash
// with the platform interfaces' methods (GetProfileInt, WriteProfileString).
#pragma once

#include <windows.h>

#undef GetProfileInt
#undef WriteProfileString
