#include "backends/linux/BackgroundWork.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

// Work is done by the time Finish returns, one piece after the other, and a
// holder that goes waits for its work: the pages or the configuration it
// works on are never used (or freed) under it.
TEST(BackgroundWorkTest, WorkIsDoneOnAnotherThreadBeforeFinishReturns) {
  std::vector<int> done;
  std::thread::id where;
  {
    TBackgroundWork w;
    EXPECT_FALSE(w.Running());
    ASSERT_TRUE(w.Start([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
      where = std::this_thread::get_id();
      done.push_back(1);
    }));
    EXPECT_TRUE(w.Running());
    // The second waits for the first, so the two never run at once.
    ASSERT_TRUE(w.Start([&] { done.push_back(2); }));
    w.Finish();
    EXPECT_FALSE(w.Running());
    EXPECT_EQ(done, (std::vector<int>{1, 2}));
    EXPECT_NE(where, std::this_thread::get_id());
    w.Finish();  // nothing to wait for
    EXPECT_EQ(done.size(), 2U);
  }
}

TEST(BackgroundWorkTest, AHolderThatGoesWaitsForItsWork) {
  std::atomic<bool> finished{false};
  {
    TBackgroundWork w;
    ASSERT_TRUE(w.Start([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
      finished = true;
    }));
  }
  EXPECT_TRUE(finished);
}
