/*
 * Checks the conversion between text and 32-bit integers in both directions. A table of accepted
 * and refused texts is run through StrToIntDef, and IntToStr's output is compared with fixed
 * strings and then read back.
 */
#include "base/IntText.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

struct TCase {
  const char* Text;
  int32_t Expected;
};

// Default 999 marks "not a number" in the table below.
constexpr int32_t Def = 999;

// clang-format off
const TCase Cases[] = {
    {"50", 50},           {"080", 80},           {"0", 0},
    {"   7", 7},          {"+5", 5},             {"-12", -12},
    {"$1F", 31},          {"0x1F", 31},          {"0X1f", 31},
    {"-$10", -16},        {" 0x7b", 123},        {"$FFFFFFFF", -1},
    {"2147483647", INT_MAX},                     {"-2147483648", INT_MIN},
    {"", Def},           {"   ", Def},         {"7 ", Def},
    {"7a", Def},         {"$", Def},           {"0x", Def},
    {"--5", Def},        {"+-5", Def},         {"- 5", Def},
    {"2147483648", Def}, {"-2147483649", Def}, {"$100000000", Def},
    {"99999999999999999999", Def},              {"1F", Def},
    {"x1F", Def},        {"5.0", Def},         {"\xEF\xBC\x95", Def},  // a full-width 5
};
// clang-format on

TEST(IntTextTest, StrToIntDefTakesOnlyWholeNumbers) {
  // Hexadecimal may fill all 32 bits and is taken as a bit pattern, so "$FFFFFFFF" gives -1, while
  // decimal 2147483648 is refused. Blanks are accepted in front but not behind.
  for (const TCase& c : Cases) {
    EXPECT_EQ(StrToIntDef(c.Text, Def), c.Expected) << '"' << c.Text << '"';
  }
}

TEST(IntTextTest, IntToStrIsPlainDecimalAndReadsBack) {
  EXPECT_EQ(IntToStr(80), "80");
  EXPECT_EQ(IntToStr(0), "0");
  EXPECT_EQ(IntToStr(-7), "-7");
  EXPECT_EQ(IntToStr(INT_MIN), "-2147483648");
  // INT_MIN has no positive counterpart, so code that negated first would overflow on it.
  for (int32_t v : {0, 1, -1, 100, INT_MAX, INT_MIN}) EXPECT_EQ(StrToIntDef(IntToStr(v), Def), v);
}

}  // namespace
