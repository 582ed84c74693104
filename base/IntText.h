// Integer <-> text conversions of the run-time: plain decimal out, and a strict
// reader in that also takes the Pascal-style "$1F" and the C-style "0x1F".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Plain decimal: a minus sign for negatives, no leading zeros, no blanks.
std::string IntToStr(int32_t Value);

// The whole text must be a number: leading blanks, at most one sign, then
// decimal digits, or hexadecimal digits after "$", "0x" or "0X". Anything else
// (the empty text, trailing characters, a number outside Integer) gives Default.
// Hexadecimal reads up to 32 bits, so "$FFFFFFFF" is -1, as in the run-time.
int32_t StrToIntDef(std::string_view Text, int32_t Default);
