#include "forms/ScrollBar.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A bar as the dialog designs it (30..100 at 50) that records every change
// event with the position it saw, and every view update.
class ScrollBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Bar.SetParams(50, 30, 100);
    Bar.OnChange = [this](TObject* Sender) {
      EXPECT_EQ(Sender, &Bar);
      Seen.push_back(Bar.Position());
    };
    Bar.OnViewUpdate = [this] { ++Views; };
  }
  TScrollBar Bar{nullptr, nullptr};
  std::vector<int32_t> Seen;
  int Views = 0;
};

TEST_F(ScrollBarTest, SetPositionClampsThenFiresOnlyOnARealChange) {
  struct {
    int32_t Set, Expected;
    bool Fires;
  } steps[] = {
      {50, 50, false}, {80, 80, true},  {80, 80, false}, {500, 100, true}, {101, 100, false},
      {-1, 30, true},  {29, 30, false}, {30, 30, false}, {31, 31, true},
  };
  for (const auto& s : steps) {
    Seen.clear();
    Views = 0;
    Bar.SetPosition(s.Set);
    EXPECT_EQ(Bar.Position(), s.Expected) << "set " << s.Set;
    EXPECT_EQ(Seen, s.Fires ? std::vector<int32_t>{s.Expected} : std::vector<int32_t>{})
        << "set " << s.Set;
    EXPECT_EQ(Views, s.Fires ? 1 : 0) << "set " << s.Set;
  }
}

TEST_F(ScrollBarTest, UserActionsMoveByTheirChangesAndStopAtTheEnds) {
  Bar.Scroll(scLineDown);
  Bar.Scroll(scPageDown);
  Bar.Scroll(scLineUp);
  Bar.Scroll(scTrack, 99);
  Bar.Scroll(scTrack, 150);  // dragged past the end
  Bar.Scroll(scLineDown);    // already at Max: no event
  Bar.Scroll(scTop);
  Bar.Scroll(scPageUp);  // already at Min: no event
  Bar.Scroll(scPosition, 64);
  Bar.Scroll(scBottom);
  EXPECT_EQ(Seen, (std::vector<int32_t>{51, 52, 51, 99, 100, 30, 64, 100}));
}

TEST_F(ScrollBarTest, NewRangeDrawsThePositionIn) {
  Bar.SetMin(60);
  EXPECT_EQ(Bar.Position(), 60);
  Bar.SetMax(40);  // below Min: the range shrinks to the single value Min
  EXPECT_EQ(Bar.Max(), 60);
  EXPECT_EQ(Seen, (std::vector<int32_t>{60}));
  Views = 0;
  Bar.SetParams(60, 10, 100);  // wider range, position stays: the widget still redraws
  EXPECT_EQ(Seen.size(), 1u);
  EXPECT_EQ(Views, 1);
}

TEST(ScrollBarExtremesTest, StepsNearTheIntegerLimitsDoNotWrap) {
  TScrollBar bar(nullptr, nullptr);
  bar.LargeChange = INT32_MAX;
  bar.SetParams(INT32_MAX - 1, INT32_MIN, INT32_MAX);
  bar.Scroll(scPageDown);
  EXPECT_EQ(bar.Position(), INT32_MAX);
  bar.SetPosition(INT32_MIN + 1);
  bar.Scroll(scPageUp);
  EXPECT_EQ(bar.Position(), INT32_MIN);
}

}  // namespace
