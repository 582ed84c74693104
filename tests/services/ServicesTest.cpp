// The rule that turns a desktop's dots per inch into the game's scale, as
// both backends use it.
#include "services/Services.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(ServicesTest, ScaleForDpiRoundsToTheNearestWholeScale) {
  const std::pair<double, int32_t> cases[] = {
      {96, 1},
      {120, 1},
      {143, 1},
      {144, 2},
      {168, 2},
      {192, 2},
      {239, 2},
      {240, 2},  // 2.5: a half goes to the even scale
      {241, 3},
      {288, 3},
      {336, 4},  // 3.5 to 4
      {384, 4},
      {480, 4},
      {1e9, 4},
      {72, 1},
      {1, 1},
      {0, 1},
      {-192, 1},
      {std::numeric_limits<double>::quiet_NaN(), 1},
      {std::numeric_limits<double>::infinity(), 4},
  };
  for (const auto& [dpi, scale] : cases) EXPECT_EQ(ScaleForDpi(dpi), scale) << dpi;
}

}  // namespace
