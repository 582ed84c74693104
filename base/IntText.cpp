/*
 * Writes 32-bit integers as decimal text and reads them back in one left-to-right pass, which
 * takes blanks, sign and radix prefix before the digits and returns the caller's default on
 * failure.
 */
#include "base/IntText.h"

std::string IntToStr(int32_t Value) {
  return std::to_string(Value);
}

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

int32_t StrToIntDef(std::string_view Text, int32_t Default) {
  size_t i = 0;
  while (i < Text.size() && Text[i] == ' ') ++i;
  bool negative = false;
  if (i < Text.size() && (Text[i] == '+' || Text[i] == '-')) {
    negative = Text[i] == '-';
    ++i;
  }
  bool hex = false;
  if (i < Text.size() && Text[i] == '$') {
    hex = true;
    ++i;
  } else if (i + 1 < Text.size() && Text[i] == '0' && (Text[i + 1] == 'x' || Text[i + 1] == 'X')) {
    hex = true;
    i += 2;
  }
  // No digits followed: empty text, blanks, or a lone "-", "$" or "0x".
  if (i == Text.size()) return Default;

  // Accumulate in 64 bits; the limits keep it far from overflowing.
  int64_t value = 0;
  for (; i < Text.size(); ++i) {
    if (hex) {
      int d = HexDigit(Text[i]);
      if (d < 0) return Default;
      value = value * 16 + d;
      if (value > 0xFFFFFFFFLL) return Default;
    } else {
      char c = Text[i];
      if (c < '0' || c > '9') return Default;
      value = value * 10 + (c - '0');
      // Lets 2147483648 through, one above the largest positive value, because "-2147483648" needs
      // it; without the minus sign it is turned down after the loop.
      if (value > 0x80000000LL) return Default;
    }
  }
  if (hex) {
    // Thirty-two bits as written, sign applied after: two's complement wrap.
    auto bits = static_cast<uint32_t>(value);
    // Unsigned negation wraps without overflow: "-$1" gives 0xFFFFFFFF, which is -1.
    if (negative) bits = 0u - bits;
    return static_cast<int32_t>(bits);
  }
  if (negative) return static_cast<int32_t>(-value);
  if (value > INT32_MAX) return Default;
  return static_cast<int32_t>(value);
}
