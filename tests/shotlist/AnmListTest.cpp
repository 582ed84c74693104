/*
 * Checks that an animation or a motion script starts as a single entry, the sentinel at index 0,
 * which points to itself. Adding frames links them in order behind it. The last frame leads back
 * to frame one, so a walk along Next leaves the sentinel once and never returns.
 */
#include "shotlist/AnmList.h"

#include <gtest/gtest.h>

#include <vector>

#include "FailingAlloc.h"

TEST(AnmListTest, ANewAnimationIsASentinelLoopingOnItself) {
  TAnmList a;
  EXPECT_EQ(a.LastIndex(), 0);
  TAnmFrame* s = a.Get(0);
  EXPECT_EQ(s->ImageIndex, 0);
  EXPECT_EQ(s->Duration, 99);
  EXPECT_EQ(s->Next, s);
  EXPECT_THROW(a.Get(1), EListError);
  EXPECT_THROW(a.Get(-1), EListError);
}

TEST(AnmListTest, FramesChainFromTheSentinelAndLoopBackToFrameOne) {
  for (int n = 1; n <= 4; ++n) {
    TAnmList a;
    std::vector<TAnmFrame*> frames;
    for (int k = 1; k <= n; ++k) {
      TAnmFrame* f = a.Add(4 + k, k + 1);
      ASSERT_NE(f, nullptr);
      EXPECT_EQ(f->ImageIndex, 4 + k);
      EXPECT_EQ(f->Duration, k + 1);
      frames.push_back(f);
    }
    ASSERT_EQ(a.LastIndex(), n);
    EXPECT_EQ(a.Get(0)->Next, frames[0]);
    for (int k = 0; k < n; ++k) {
      EXPECT_EQ(a.Get(k + 1), frames[k]);
      // With n = 3 the frame at k = 2 gives (2 + 1) % 3 = 0, the first frame. A single frame
      // points to itself.
      EXPECT_EQ(frames[k]->Next, frames[(k + 1) % n]) << "n " << n << " frame " << k + 1;
    }
  }
}

TEST(AnmListTest, ANewMotionScriptIsAStillSentinelWithZeroStartValues) {
  TMvList m;
  EXPECT_EQ(m.LastIndex(), 0);
  TMvStep* s = m.Get(0);
  EXPECT_EQ(s->DX, 0);
  EXPECT_EQ(s->DY, 0);
  EXPECT_EQ(s->Duration, 99);
  EXPECT_EQ(s->Next, s);
  EXPECT_EQ(m.StartVX, 0);
  EXPECT_EQ(m.StartVY, 0);
  EXPECT_EQ(m.StartMode, 0);
  EXPECT_THROW(m.Get(1), EListError);
}

TEST(AnmListTest, AFailedAllocationAddsNothing) {
  TAnmList a;
  TAnmFrame* f1 = a.Add(1, 2);
  FailNothrowAllocs = 1;
  EXPECT_EQ(a.Add(2, 3), nullptr);
  // The switch outlives this test, so it is cleared before anything else allocates.
  FailNothrowAllocs = 0;
  EXPECT_EQ(a.LastIndex(), 1);
  EXPECT_EQ(f1->Next, f1);
  EXPECT_EQ(a.Get(0)->Next, f1);
}
