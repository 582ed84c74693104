#include "base/IntText.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

struct TCase {
  const char* Text;
  int32_t Expected;
};

// Default 999 marks "not a number" in the table below.
constexpr int32_t kDef = 999;

// clang-format off
const TCase kCases[] = {
    {"50", 50},           {"080", 80},           {"0", 0},
    {"   7", 7},          {"+5", 5},             {"-12", -12},
    {"$1F", 31},          {"0x1F", 31},          {"0X1f", 31},
    {"-$10", -16},        {" 0x7b", 123},        {"$FFFFFFFF", -1},
    {"2147483647", INT_MAX},                     {"-2147483648", INT_MIN},
    {"", kDef},           {"   ", kDef},         {"7 ", kDef},
    {"7a", kDef},         {"$", kDef},           {"0x", kDef},
    {"--5", kDef},        {"+-5", kDef},         {"- 5", kDef},
    {"2147483648", kDef}, {"-2147483649", kDef}, {"$100000000", kDef},
    {"99999999999999999999", kDef},              {"1F", kDef},
    {"x1F", kDef},        {"5.0", kDef},         {"\xEF\xBC\x95", kDef},  // a full-width 5
};
// clang-format on

TEST(IntTextTest, StrToIntDefTakesOnlyWholeNumbers) {
  for (const TCase& c : kCases) {
    EXPECT_EQ(StrToIntDef(c.Text, kDef), c.Expected) << '"' << c.Text << '"';
  }
}

TEST(IntTextTest, IntToStrIsPlainDecimalAndReadsBack) {
  EXPECT_EQ(IntToStr(80), "80");
  EXPECT_EQ(IntToStr(0), "0");
  EXPECT_EQ(IntToStr(-7), "-7");
  EXPECT_EQ(IntToStr(INT_MIN), "-2147483648");
  for (int32_t v : {0, 1, -1, 100, INT_MAX, INT_MIN}) EXPECT_EQ(StrToIntDef(IntToStr(v), kDef), v);
}

}  // namespace
