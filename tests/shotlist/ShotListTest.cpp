/*
 * Checks how records enter a TShotList: the starting frame, motion step, size and velocity that
 * the four Add methods give them, and what InitRec and SetAnim reset. The list guards itself with
 * Busy; one test sets it by hand and lets a process-messages hook clear it, to see that the
 * operations wait. Failures are forced by a frame that names a missing image and by the counters
 * of FailingAlloc.h, after which no record may be left over and Busy must be clear. Those counters
 * and the hook are global, so they have to be reset after use.
 */
#include "shotlist/ShotList.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

#include "FailingAlloc.h"
#include "services/Messages.h"

namespace {

class ShotListTest : public testing::Test {
 protected:
  void SetUp() override {
    // Images 1 (4 x 3) and 2 (5 x 6).
    TBitmap b(4, 3);
    List.Images->Add(b);
    b.SetSize(5, 6);
    List.Images->Add(b);
    // Animation 1: one frame; 2: two frames; 3: a frame naming a missing image.
    List.Anims[1]->Add(1, 3);
    List.Anims[2]->Add(2, 3);
    List.Anims[2]->Add(1, 3);
    // Frames naming image 9 are accepted here; that it is missing comes out when a record needs
    // its size or is drawn.
    List.Anims[3]->Add(9, 3);
    List.Anims[3]->Add(9, 3);
  }
  // The hook is global and its lambda refers to a test's locals and to List, so it must not
  // outlive the test.
  void TearDown() override { SetProcessMessagesHook({}); }

  // List keeps a pointer to Back's canvas, so Back must be built before it and destroyed after it.
  TBitmap Back{64, 48};
  TShotList List{&Back.Canvas()};
};

// Action and Spare4 are left out because InitRec does not touch them. VX and VY start at 1, not 0;
// Add overwrites them from the motion script, so the 1 shows in a record that was just
// initialised.
void ExpectInitValues(const TShotList& l, const TShotRec* r) {
  EXPECT_EQ(r->Step, l.Moves[0]->Get(0));
  EXPECT_EQ(r->StepTick, 0);
  EXPECT_EQ(r->Frame, l.Anims[0]->Get(0));
  EXPECT_EQ(r->FrameTick, 0);
  EXPECT_EQ(r->Width, 1);
  EXPECT_EQ(r->Height, 1);
  EXPECT_FALSE(r->UseVelocity);
  EXPECT_EQ(r->BaseVX, 0);
  EXPECT_EQ(r->BaseVY, 0);
  EXPECT_TRUE(r->Alive);
  EXPECT_EQ(r->X, 0);
  EXPECT_EQ(r->Y, 0);
  EXPECT_EQ(r->VX, 1);
  EXPECT_EQ(r->VY, 1);
  EXPECT_EQ(r->Age, 0);
  EXPECT_EQ(r->MoveMode, 0);
  EXPECT_EQ(r->Target, nullptr);
  EXPECT_EQ(r->Tint, 0u);
  for (int32_t v : {r->Spare1, r->Power, r->Spare2, r->Spare3, r->State, r->Kind, r->Mana, r->Timer,
                    r->TypeIndex, r->SpriteSet})
    EXPECT_EQ(v, 0);
}

}  // namespace

// The sentinel is a full record with initial values at index 0, so a list without objects has
// LastIndex 0 and index 1 already throws.
TEST_F(ShotListTest, ANewListHoldsItsSentinelAndItsChains) {
  TShotList l(&Back.Canvas());
  EXPECT_EQ(l.LastIndex(), 0);
  EXPECT_FALSE(l.Busy);
  ExpectInitValues(l, l.Get(0));
  EXPECT_THROW(l.Get(1), EListError);
  EXPECT_THROW(l.Get(-1), EListError);
  EXPECT_EQ(l.Scratch->Width(), 300);
  EXPECT_EQ(l.Scratch->Height(), 300);
  EXPECT_EQ(l.Images->Count(), 1);
  EXPECT_EQ(l.Canvas, &Back.Canvas());
  // Chains are made for the first 256 slots; a higher slot must hold null.
  for (int i = 0; i < TShotList::SlotCount; ++i) {
    EXPECT_EQ(l.Anims[i] != nullptr, i < 256) << i;
    EXPECT_EQ(l.Moves[i] != nullptr, i < 256) << i;
  }
}

// The record first gets values unlike the initial ones, so that a field InitRec failed to reset
// would show.
TEST_F(ShotListTest, InitRecResetsEverythingButActionAndSpare4) {
  TShotRec* r = List.AddVector(2, 7, 8, 3, 4);
  r->Action = 11;
  r->Spare4 = 12;
  r->Power = 5;
  r->Target = r;
  r->Tint = clRed;
  List.InitRec(r);
  ExpectInitValues(List, r);
  EXPECT_EQ(r->Action, 11);
  EXPECT_EQ(r->Spare4, 12);
}

// The size follows the frame taken: animations 0 and 1 end up on image 0, 1 x 1, while animation 2
// starts on image 2, 5 x 6. The image that animation 1's one frame names, 4 x 3, is not used.
TEST_F(ShotListTest, AddStartsOnFrameOneOnlyWithTwoOrMoreFrames) {
  struct Case {
    int32_t Anim;
    int32_t ImageIndex, Width, Height;
  };
  for (Case c : {Case{0, 0, 1, 1}, Case{1, 0, 1, 1}, Case{2, 2, 5, 6}}) {
    TShotRec* r = List.Add(c.Anim, 0, 10, 20);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(List.Get(List.LastIndex()), r);
    if (c.Anim == 2)
      EXPECT_EQ(r->Frame, List.Anims[2]->Get(1));
    else
      EXPECT_EQ(r->Frame, List.Anims[0]->Get(0)) << "the sentinel of Anims[0], not its own";
    EXPECT_EQ(r->Frame->ImageIndex, c.ImageIndex);
    EXPECT_EQ(r->Width, c.Width);
    EXPECT_EQ(r->Height, c.Height);
    EXPECT_EQ(r->X, 10);
    EXPECT_EQ(r->Y, 20);
    // Motion script 0: no velocity of its own.
    EXPECT_FALSE(r->UseVelocity);
    EXPECT_EQ(r->VX, 0);
    EXPECT_EQ(r->VY, 0);
    EXPECT_EQ(r->MoveMode, 0);
    EXPECT_EQ(r->Step, List.Moves[0]->Get(0));
  }
  EXPECT_EQ(List.LastIndex(), 3);
}

TEST_F(ShotListTest, AddTakesStartValuesAndTheFirstStepOfItsMotionScript) {
  TMvList& m = *List.Moves[7];
  m.StartVX = -2;
  m.StartVY = 3;
  m.StartMode = 1;
  TShotRec* r = List.Add(2, 7, 0, 0);
  EXPECT_EQ(r->VX, -2);
  EXPECT_EQ(r->VY, 3);
  EXPECT_EQ(r->MoveMode, 1);
  EXPECT_EQ(r->Step, List.Moves[0]->Get(0));  // one step is not enough
  // The first round links the new step to itself, as it is then index 1; the second appends
  // another, giving the ring 1, 2, 1.
  for (int k = 0; k < 2; ++k) {
    TMvStep* last = m.Items.Last();
    TMvStep* s = m.Items.Add(std::make_unique<TMvStep>(TMvStep{1, 1, 5, nullptr}));
    last->Next = s;
    s->Next = m.Items.Get(1);
  }
  EXPECT_EQ(List.Add(2, 7, 0, 0)->Step, m.Get(1));
}

// The velocity goes into both pairs, because VX and VY may change in flight while BaseVX and
// BaseVY keep what the record was launched with.
TEST_F(ShotListTest, AddVectorTakesTheVelocityAsGiven) {
  TShotRec* r = List.AddVector(4, 100, 50, 0, 32);
  EXPECT_EQ(r->X, 100);
  EXPECT_EQ(r->Y, 50);
  EXPECT_EQ(r->VX, 0);
  EXPECT_EQ(r->VY, 32);
  EXPECT_EQ(r->BaseVX, 0);
  EXPECT_EQ(r->BaseVY, 32);
  EXPECT_TRUE(r->UseVelocity);
  EXPECT_EQ(r->MoveMode, 0);
  EXPECT_EQ(r->Step, List.Moves[0]->Get(0));
}

// What A to E stand for depends on the suite: AddAngle takes four of them and its cases leave E at
// 0, AddAimed takes all five.
struct TVelocityCase {
  int32_t A, B, C, D, E;  // the method's last arguments
  int32_t VX, VY;
};

void PrintTo(const TVelocityCase& c, std::ostream* os) {
  *os << "(" << c.A << "," << c.B << "," << c.C << "," << c.D << "," << c.E << ")";
}

class AddAngleTest : public ShotListTest, public testing::WithParamInterface<TVelocityCase> {};

TEST_P(AddAngleTest, RoundsSpeedAlongTheAngle) {
  const auto c = GetParam();  // X, Y, Speed, Angle
  TShotRec* r = List.AddAngle(1, c.A, c.B, c.C, c.D);
  EXPECT_EQ(r->X, c.A);
  EXPECT_EQ(r->Y, c.B);
  EXPECT_EQ(r->VX, c.VX);
  EXPECT_EQ(r->VY, c.VY);
  EXPECT_EQ(r->BaseVX, c.VX);
  EXPECT_EQ(r->BaseVY, c.VY);
  EXPECT_TRUE(r->UseVelocity);
}

// Angles are in degrees and Y grows downwards, so 90 points up and gives (0, -8). Speed 4 at 45
// degrees is 2.83 along each axis, rounded to 3 and -3; speed 10 at 30 degrees is 8.66 and 5. A
// negative speed turns the direction round.
INSTANTIATE_TEST_SUITE_P(
    Angles, AddAngleTest,
    testing::Values(TVelocityCase{5, 6, 8, 0, 0, 8, 0}, TVelocityCase{0, 0, 8, 90, 0, 0, -8},
                    TVelocityCase{0, 0, 8, 180, 0, -8, 0}, TVelocityCase{0, 0, 8, 270, 0, 0, 8},
                    TVelocityCase{0, 0, 4, 45, 0, 3, -3}, TVelocityCase{0, 0, 10, 30, 0, 9, -5},
                    TVelocityCase{0, 0, 8, -90, 0, 0, 8}, TVelocityCase{0, 0, -8, 90, 0, 0, 8}));

class AddAimedTest : public ShotListTest, public testing::WithParamInterface<TVelocityCase> {};

TEST_P(AddAimedTest, AimsSpeedAtThePointRoundingHalfToEven) {
  const auto c = GetParam();  // X, Y, TargetX, TargetY, Speed
  TShotRec* r = List.AddAimed(6, c.A, c.B, c.C, c.D, c.E);
  EXPECT_EQ(r->VX, c.VX);
  EXPECT_EQ(r->VY, c.VY);
  EXPECT_EQ(r->BaseVX, c.VX);
  EXPECT_EQ(r->BaseVY, c.VY);
  EXPECT_EQ(r->X, c.A);
  EXPECT_EQ(r->Y, c.B);
  EXPECT_TRUE(r->UseVelocity);
  EXPECT_EQ(r->MoveMode, 0);
}

// Each part is Speed times the offset, divided by D, the rounded distance. Offset (3, 4) has D =
// 5, so speed 10 gives 30 / 5 and 40 / 5. Offset (4, 1) has D = Round(4.12) = 4, so speeds 2, 6
// and 10 put VY exactly on a half. With start and target equal D is 0 and the velocity must be (0,
// 0).
INSTANTIATE_TEST_SUITE_P(
    Aims, AddAimedTest,
    testing::Values(TVelocityCase{0, 0, 3, 4, 10, 6, 8}, TVelocityCase{0, 0, 3, 4, -10, -6, -8},
                    TVelocityCase{0, 0, 0, 0, 10, 0, 0}, TVelocityCase{7, 7, 7, 7, 10, 0, 0},
                    TVelocityCase{0, 0, 4, 1, 2, 2, 0},    // VY = Round(0.5) = 0
                    TVelocityCase{0, 0, 4, 1, 6, 6, 2},    // VY = Round(1.5) = 2
                    TVelocityCase{0, 0, 4, 1, 10, 10, 2},  // VY = Round(2.5) = 2
                    TVelocityCase{0, 0, 4, 1, -6, -6, -2},
                    TVelocityCase{100, 50, 97, 46, 5, -3, -4},
                    // D = Round(sqrt(2)) = 1 and a 32-bit product
                    TVelocityCase{0, 0, 1, 1, 3, 3, 3},
                    TVelocityCase{0, 0, 65536, 0, 65536, 0, 0}));  // 2^32 wraps to 0

// With one real frame SetAnim falls back to the sentinel of that same animation, where Add takes
// the one of Anims[0]. The size 5 x 6 stays from image 2 until Move changes the frame and takes
// the width 4 of image 1.
TEST_F(ShotListTest, SetAnimRestartsWithoutResizing) {
  TShotRec* r = List.Add(2, 0, 0, 0);
  r->FrameTick = 2;
  List.SetAnim(r, 1);  // one real frame: that animation's own sentinel
  EXPECT_EQ(r->Frame, List.Anims[1]->Get(0));
  EXPECT_EQ(r->FrameTick, 0);
  EXPECT_EQ(r->Width, 5);
  EXPECT_EQ(r->Height, 6);
  for (int i = 0; i < 99; ++i) List.Move();
  EXPECT_EQ(r->Frame, List.Anims[1]->Get(1));  // after 99 ticks of image 0
  EXPECT_EQ(r->Width, 4);
  // A tick of 1 makes the reset to 0 visible. The width stays 4 although the new frame names image
  // 2, which is 5 wide.
  r->FrameTick = 1;
  List.SetAnim(r, 2);
  EXPECT_EQ(r->Frame, List.Anims[2]->Get(1));
  EXPECT_EQ(r->FrameTick, 0);
  EXPECT_EQ(r->Width, 4);
}

TEST_F(ShotListTest, OperationsWaitForBusyDispatchingMessages) {
  using TOp = std::function<void(TShotList&)>;
  const TOp ops[] = {
      [](TShotList& l) { l.Add(2, 0, 1, 1); },
      [](TShotList& l) { l.AddAngle(2, 1, 1, 3, 0); },
      [](TShotList& l) { l.AddVector(2, 1, 1, 3, 0); },
      [](TShotList& l) { l.AddAimed(2, 1, 1, 3, 0, 4); },
      [](TShotList& l) { l.Move(); },
      [](TShotList& l) { l.Sweep(); },
  };
  for (const TOp& op : ops) {
    int calls = 0;
    // An operation that finds Busy set dispatches messages until it is clear. The hook has to
    // clear it at some call, here the third, or the operation would go on waiting.
    SetProcessMessagesHook([&] {
      ++calls;
      if (calls == 3) List.Busy = false;  // another handler finishes
    });
    List.Busy = true;
    op(List);
    EXPECT_EQ(calls, 3);
    EXPECT_FALSE(List.Busy);
    op(List);  // not busy: no dispatch
    EXPECT_EQ(calls, 3);
  }
  // Four of the six operations add a record, and each ran twice: 8.
  EXPECT_EQ(List.LastIndex(), 8);
}

TEST_F(ShotListTest, AFailedSpawnLeavesTheListUnchangedAndFree) {
  List.Add(2, 0, 0, 0);
  const int64_t held = ShotRecsHeld();
  // Four failures for four calls: if one call used up two of them, the last would get its memory
  // and not return null.
  FailNothrowAllocs = 4;
  EXPECT_EQ(List.Add(2, 0, 0, 0), nullptr);
  EXPECT_EQ(List.AddAngle(2, 0, 0, 1, 0), nullptr);
  EXPECT_EQ(List.AddVector(2, 0, 0, 1, 0), nullptr);
  EXPECT_EQ(List.AddAimed(2, 0, 0, 1, 0, 1), nullptr);
  FailNothrowAllocs = 0;
  EXPECT_EQ(List.LastIndex(), 1);
  EXPECT_FALSE(List.Busy);
  EXPECT_EQ(ShotRecsHeld(), held);
  EXPECT_NE(List.Add(2, 0, 0, 0), nullptr);
}

TEST_F(ShotListTest, AMissingImageThrowsTheIndexErrorAndFreesTheGuard) {
  const int64_t held = ShotRecsHeld();
  // The lookup of image 9 fails while the record is being set up, so the record must be released
  // and Busy cleared on the way out.
  EXPECT_THROW(List.Add(3, 0, 0, 0), EListError);
  EXPECT_FALSE(List.Busy);
  EXPECT_EQ(List.LastIndex(), 0);
  EXPECT_EQ(ShotRecsHeld(), held);
  // Through SetAnim, the error comes at the frame change in Move.
  TShotRec* r = List.AddVector(2, 0, 0, 0, 0);
  List.SetAnim(r, 3);
  // The frame lasts 3 ticks, so with FrameTick at 2 the next Move changes frames and looks up the
  // size of image 9.
  r->FrameTick = 2;
  EXPECT_THROW(List.Move(), EListError);
  EXPECT_FALSE(List.Busy);
  // Draw meets the same missing image and must put CopyMode back to SRCCOPY even when it leaves by
  // an exception.
  Back.Canvas().CopyMode = SRCAND;
  EXPECT_THROW(List.Draw(0, 0), EListError);
  EXPECT_FALSE(List.Busy);
  EXPECT_EQ(Back.Canvas().CopyMode, SRCCOPY);
}

// Fails the first, the second, ... allocation of building a T until one build gets through,
// and checks that each failed build throws std::bad_alloc and frees all it had taken.
template <typename T, typename... TArgs>
void ExpectEveryFailedBuildFreesAll(const char* Name, TArgs... Args) {
  const int64_t records = ShotRecsHeld();
  // A build with five allocations fails for n = 1 to 5; at n = 6 the counter still stands at 1
  // when the build is done, which ends the loop.
  for (int n = 1;; ++n) {
    const int64_t live = LiveAllocs;
    bool built = false;
    FailPlainAllocAt = n;
    try {
      T list(Args...);
      built = FailPlainAllocAt > 0;  // the failure was never reached
    } catch (const std::bad_alloc&) {
    }
    // Back to 0 before the assertions, so that nothing they allocate can fail. The list has left
    // its scope by now, so after the build that got through LiveAllocs checks the destructor too.
    FailPlainAllocAt = 0;
    ASSERT_EQ(LiveAllocs, live) << Name << " failing at allocation " << n;
    ASSERT_EQ(ShotRecsHeld(), records) << Name << " failing at allocation " << n;
    if (built) return;
  }
}

TEST(ListMemoryTest, ABuildThatRunsOutOfMemoryAnywhereFreesAllItTook) {
  // A failed ASSERT returns from the helper alone, so the remaining lists are still checked.
  ExpectEveryFailedBuildFreesAll<TAnmList>("TAnmList");
  ExpectEveryFailedBuildFreesAll<TMvList>("TMvList");
  ExpectEveryFailedBuildFreesAll<TBmpList>("TBmpList");
  ExpectEveryFailedBuildFreesAll<TShotList>("TShotList", static_cast<TCanvas*>(nullptr));
}
