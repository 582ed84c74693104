/*
 * Steps, sweeps and draws small shot lists, and compares records and canvas pixels with values
 * worked out by hand or by a plain reference. The fixture builds two images and three animations;
 * a test adds records, sets fields such as MoveMode, Target or Alive directly, calls Move once per
 * tick and reads the result. Drawing is checked by taking the whole canvas as a vector of colours
 * before and after Draw, or by painting the same records with ReferenceDraw on a second bitmap.
 * Index 0 of a list is its sentinel, so added records start at 1, and a dead record stays in the
 * list until Sweep.
 */
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <random>
#include <vector>

#include "shotlist/ShotList.h"

namespace {

constexpr TColor Key = 0x00FF00FF;

class ShotListStepTest : public testing::Test {
 protected:
  void SetUp() override {
    // Image 1: 3 x 2, key at (0,0) and (2,1); image 2: 2 x 2, key at (0,0), opaque black at
    // (1,1).
    TBitmap b(3, 2);
    const TColor one[2][3] = {{Key, 0x000010, 0x000020}, {0x000030, 0x000040, Key}};
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x) b.Canvas().SetPixels(x, y, one[y][x]);
    List.Images->Add(b);
    // The bitmap can be reused after Add because the list item keeps a Mask and an Image of its
    // own.
    b.SetSize(2, 2);
    b.Canvas().Brush.Color = 0x00A0B0C0;
    b.Canvas().FillRect(Rect(0, 0, 2, 2));
    b.Canvas().SetPixels(0, 0, Key);
    b.Canvas().SetPixels(1, 1, clBlack);
    List.Images->Add(b);
    // Two equal frames are needed: a record starts on frame 1 only if its animation has two or
    // more. With one it would start on a sentinel frame instead.
    List.Anims[1]->Add(1, 2);  // a still image
    List.Anims[1]->Add(1, 2);
    List.Anims[2]->Add(2, 2);
    List.Anims[2]->Add(2, 2);
    // Animation 3: image 1 for one tick, image 2 for two, then the end.
    List.Anims[3]->Add(1, 1);
    List.Anims[3]->Add(2, 2);
    List.Anims[3]->Add(1, 0);
    PaintBackground(Back);
  }

  // Grey levels x + 3 * y, so (2, 3) gets 0x000B0B0B. A pixel differs from those beside, above and
  // below it, which makes a sprite painted one pixel off show up in a comparison.
  static void PaintBackground(TBitmap& b) {
    for (int y = 0; y < b.Height(); ++y)
      for (int x = 0; x < b.Width(); ++x) b.Canvas().SetPixels(x, y, 0x00010101 * (x + 3 * y));
  }

  // Back comes before List because List is built with a pointer to Back's canvas; members are
  // built in this order and destroyed in reverse, so the canvas outlives the list.
  TBitmap Back{16, 12};
  TShotList List{&Back.Canvas()};
};

// Goes row by row from the top left, so pixel (x, y) lands at y * width + x and two bitmaps of
// equal size compare pixel by pixel.
std::vector<TColor> Colors(const TBitmap& b) {
  std::vector<TColor> v;
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) v.push_back(b.Canvas().Pixels(x, y));
  return v;
}

// The first row of fields is the input, the rest the expected record after one Move. TargetKept
// tells whether Target must still point at the target afterwards.
struct THomingCase {
  int32_t BaseVX, BaseVY, Mode, TargetX, TargetY;
  int32_t VX, VY, X, Y, ModeAfter;
  bool TargetKept;
};

// GoogleTest finds this by the argument type and prints the inputs of a failing case instead of
// the raw bytes of the struct.
void PrintTo(const THomingCase& c, std::ostream* os) {
  *os << "base(" << c.BaseVX << "," << c.BaseVY << ")_mode" << c.Mode << "_target(" << c.TargetX
      << "," << c.TargetY << ")";
}

class HomingTest : public ShotListStepTest, public testing::WithParamInterface<THomingCase> {};

// The target sits in a list of its own, so List.Move steers r without stepping t. From (0, 0) one
// Move puts r at exactly its new velocity, which shows that steering comes before the position is
// advanced. BaseVX and BaseVY must survive, as the next tick steers from them again.
TEST_P(HomingTest, OneMoveSteersAgainstTheLineToTheTarget) {
  const auto c = GetParam();
  TShotList targets(nullptr);
  TShotRec* t = targets.AddVector(0, c.TargetX, c.TargetY, 0, 0);
  TShotRec* r = List.AddVector(1, 0, 0, c.BaseVX, c.BaseVY);
  r->MoveMode = c.Mode;
  r->Target = t;
  List.Move();
  EXPECT_EQ(r->VX, c.VX);
  EXPECT_EQ(r->VY, c.VY);
  EXPECT_EQ(r->X, c.X);
  EXPECT_EQ(r->Y, c.Y);
  EXPECT_EQ(r->MoveMode, c.ModeAfter);
  EXPECT_EQ(r->Target == t, c.TargetKept);
  EXPECT_EQ(r->BaseVX, c.BaseVX);
  EXPECT_EQ(r->BaseVY, c.BaseVY);
}

// Mode 2 turns the base velocity by the direction to the target. With offset (DX, DY) and D the
// rounded distance, VX is (BaseVX * DX - BaseVY * DY) / D and VY is (BaseVX * DY + BaseVY * DX) /
// D, rounded. Target (30, 40) gives D = 50, so base (10, 0) becomes (6, 8) and base (0, 10)
// becomes (-8, 6). Mode 3 adds that to the current velocity: 10 + 6 and 0 + 8. For base (3, 0) a D
// of 3 would count as within reach and coast; D = 4 gives 6 / 4 and 9 / 4, both rounded to 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, HomingTest,
    testing::Values(THomingCase{10, 0, 2, 30, 40, 6, 8, 6, 8, 2, true},
                    THomingCase{10, 0, 3, 30, 40, 16, 8, 16, 8, 3, true},
                    THomingCase{0, 10, 2, 30, 40, -8, 6, -8, 6, 2, true},
                    THomingCase{-5, 0, 2, 30, 40, -3, -4, -3, -4, 2, true},  // flies away
                    // within reach: |VX| + |VY| >= Round(distance) -> coast, target kept
                    THomingCase{10, 0, 2, 6, 8, 10, 0, 10, 0, -1, true},
                    THomingCase{10, 0, 3, 7, 0, 10, 0, 10, 0, -1, true},
                    THomingCase{1, 0, 2, 0, 0, 1, 0, 1, 0, -1, true},  // D = 0
                    THomingCase{0, 0, 2, 0, 0, 0, 0, 0, 0, -1, true},
                    // D = Round(3.61) = 4, not 3; and a half goes to the even neighbour
                    THomingCase{1, 0, 2, 2, 3, 0, 1, 0, 1, 2, true},
                    THomingCase{3, 0, 2, 2, 3, 2, 2, 2, 2, 2, true},
                    // other modes ignore the target
                    THomingCase{10, 0, -1, 30, 40, 10, 0, 10, 0, -1, true},
                    THomingCase{10, 0, 7, 30, 40, 10, 0, 10, 0, 7, true},
                    // 32-bit products: 65536 * 65536 wraps to 0
                    THomingCase{65536, 0, 2, 65536, 65536, 0, 0, 0, 0, 2, true}));

TEST_F(ShotListStepTest, TheReachTestUsesTheCurrentVelocityNotTheSpawnOne) {
  // Target at (30, 40): D = 50. The spawn velocity only steers; whether the object is within
  // reach is judged by the velocity it flies with now.
  struct Case {
    int32_t BaseVX, VX, VY, Mode;
    int32_t VXAfter, VYAfter, ModeAfter;
  };
  for (Case c : {Case{10, 30, 20, 2, 30, 20, -1},  // 30 + 20 reaches 50: coast
                 Case{60, 1, 1, 2, 36, 48, 2},     // 1 + 1 does not: home on (60, 0)
                 Case{60, 1, 1, 3, 37, 49, 3}}) {
    TShotList targets(nullptr);
    TShotRec* t = targets.AddVector(0, 30, 40, 0, 0);
    TShotRec* r = List.AddVector(1, 0, 0, c.BaseVX, 0);
    r->VX = c.VX;
    r->VY = c.VY;
    r->MoveMode = c.Mode;
    r->Target = t;
    List.Move();
    EXPECT_EQ(r->VX, c.VXAfter) << c.BaseVX << " mode " << c.Mode;
    EXPECT_EQ(r->VY, c.VYAfter) << c.BaseVX << " mode " << c.Mode;
    EXPECT_EQ(r->X, c.VXAfter);
    EXPECT_EQ(r->Y, c.VYAfter);
    EXPECT_EQ(r->MoveMode, c.ModeAfter);
    EXPECT_EQ(r->Target, t);
    // The record leaves List before targets, local to the loop body, is destroyed along with t.
    // Otherwise the next round's Move would still step it.
    r->Alive = false;
    r->Target = nullptr;
    List.Sweep();
  }
}

// Coasting here also clears Target, whereas a live target within reach stays set. t is dead but
// not yet swept, so Alive is what Move goes by. The velocities (10, 0) and (0, 3) are kept, hence
// X = 10 and Y = 3 after one tick.
TEST_F(ShotListStepTest, ADeadOrMissingTargetMakesTheObjectCoast) {
  TShotRec* t = List.AddVector(1, 30, 40, 0, 0);
  t->Alive = false;
  TShotRec* dead = List.AddVector(1, 0, 0, 10, 0);
  dead->MoveMode = 2;
  dead->Target = t;
  TShotRec* none = List.AddVector(1, 0, 0, 0, 3);
  none->MoveMode = 3;
  TShotRec* other = List.AddVector(1, 5, 5, 1, 2);
  List.Move();
  for (TShotRec* r : {dead, none}) {
    EXPECT_EQ(r->MoveMode, -1);
    EXPECT_EQ(r->Target, nullptr);
  }
  EXPECT_EQ(dead->X, 10);
  EXPECT_EQ(none->Y, 3);
  EXPECT_EQ(other->X, 6);
  EXPECT_EQ(other->Y, 7);
}

TEST_F(ShotListStepTest, HomingOnAStepVelocityReadsTheStep) {
  // Steps 1 and 2 form a ring behind the sentinel, since a script with a single step would leave
  // the record on the sentinel of Moves[0].
  TMvList& m = *List.Moves[5];
  TMvStep* s1 = m.Items.Add(std::make_unique<TMvStep>(TMvStep{4, 0, 10, nullptr}));
  TMvStep* s2 = m.Items.Add(std::make_unique<TMvStep>(TMvStep{4, 0, 10, nullptr}));
  m.Items.Get(0)->Next = s1;
  s1->Next = s2;
  s2->Next = s1;
  m.StartMode = 2;
  // The offset is (0, 50) and D = 50, so the step's (4, 0) gives 4 * 0 / 50 = 0 across and 4 * 50
  // / 50 = 4 down.
  TShotRec* t = List.AddVector(1, 0, 50, 0, 0);
  TShotRec* r = List.Add(1, 5, 0, 0);
  r->Target = t;
  List.Move();
  EXPECT_EQ(r->VX, 0);  // (4, 0) read along the line straight down
  EXPECT_EQ(r->VY, 4);
  EXPECT_EQ(r->Y, 4);
}

// The 9 put into still->VX must be gone after a tick, as a record without a velocity of its own
// takes it anew from its motion step. Mode 1 adds the base velocity (2, 0) before moving: VX runs
// 4, 6, 8 and X runs 4, 10, 18.
TEST_F(ShotListStepTest, PlainAndAcceleratingVelocities) {
  TShotRec* still = List.Add(1, 0, 5, 6);  // motion 0: velocity (0, 0) every tick
  still->VX = 9;
  TShotRec* straight = List.AddVector(1, 0, 0, 3, -1);
  TShotRec* fast = List.AddVector(1, 0, 0, 2, 0);
  fast->MoveMode = 1;
  const int32_t xs[] = {4, 10, 18};
  for (int k = 0; k < 3; ++k) {
    List.Move();
    EXPECT_EQ(fast->VX, 4 + 2 * k);
    EXPECT_EQ(fast->X, xs[k]);
  }
  EXPECT_EQ(still->X, 5);
  EXPECT_EQ(still->Y, 6);
  EXPECT_EQ(still->VX, 0);
  EXPECT_EQ(straight->X, 9);
  EXPECT_EQ(straight->Y, -3);
  EXPECT_EQ(straight->VX, 3);
  EXPECT_EQ(straight->Age, 3);
  EXPECT_EQ(straight->StepTick, 3);  // counted also with a velocity of its own
}

// The frames of animation 3 last 1, 2 and 0 ticks: the third Move enters the end frame, whose zero
// duration clears Alive in that same tick. The frame chain is a ring, so a fourth Move on the dead
// record goes on to frame 1.
TEST_F(ShotListStepTest, FramesLastTheirDurationAndAZeroFrameKills) {
  TShotRec* r = List.AddVector(3, 0, 0, 0, 0);
  ASSERT_EQ(r->Frame, List.Anims[3]->Get(1));
  EXPECT_EQ(r->Width, 3);
  List.Move();  // frame 1 lasts exactly one tick
  EXPECT_EQ(r->Frame, List.Anims[3]->Get(2));
  EXPECT_EQ(r->Width, 2);
  EXPECT_EQ(r->Height, 2);
  EXPECT_TRUE(r->Alive);
  List.Move();
  EXPECT_EQ(r->Frame, List.Anims[3]->Get(2));
  EXPECT_EQ(r->FrameTick, 1);
  List.Move();  // reaches the end frame: dead at once
  EXPECT_EQ(r->Frame, List.Anims[3]->Get(3));
  EXPECT_FALSE(r->Alive);
  EXPECT_EQ(r->FrameTick, 0);
  List.Move();  // dead objects are still stepped until swept
  EXPECT_EQ(r->Age, 4);
  EXPECT_EQ(r->Frame, List.Anims[3]->Get(1));
  // The dead record is on an ordinary frame again, so the unchanged canvas shows that Draw goes by
  // Alive and not by the frame.
  const auto before = Colors(Back);
  List.Draw(0, 0);
  EXPECT_EQ(Colors(Back), before);
  List.Sweep();
  EXPECT_EQ(List.LastIndex(), 0);
}

TEST_F(ShotListStepTest, TheMotionScriptIsWalkedAndItsEndKills) {
  TMvList& m = *List.Moves[9];
  for (const TMvStep& s :
       {TMvStep{1, 0, 2, nullptr}, TMvStep{0, 1, 1, nullptr}, TMvStep{0, 0, 0, nullptr}}) {
    // Links each new step behind the last one, the first of them behind the sentinel; the ring is
    // closed after the loop.
    TMvStep* last = m.Items.Last();
    last->Next = m.Items.Add(std::make_unique<TMvStep>(s));
  }
  TMvStep* a = m.Get(1);
  TMvStep* end = m.Get(3);
  end->Next = a;
  TShotRec* r = List.Add(1, 9, 0, 0);
  ASSERT_EQ(r->Step, a);
  // Step (1, 0) lasts two ticks and (0, 1) one, so the third Move still moves to (2, 1) before it
  // enters the end step, whose duration 0 kills.
  const int32_t xs[] = {1, 2, 2}, ys[] = {0, 0, 1};
  for (int k = 0; k < 3; ++k) {
    EXPECT_TRUE(r->Alive);
    List.Move();
    EXPECT_EQ(r->X, xs[k]) << k;
    EXPECT_EQ(r->Y, ys[k]) << k;
  }
  EXPECT_EQ(r->Step, end);
  EXPECT_FALSE(r->Alive);
  // With a velocity of its own the script is not walked.
  TShotRec* v = List.AddVector(1, 0, 0, 1, 0);
  for (int k = 0; k < 120; ++k) List.Move();
  EXPECT_EQ(v->Step, List.Moves[0]->Get(0));
  EXPECT_TRUE(v->Alive);
}

// Dead records in the middle and at the end leave recs[0] and recs[2], which close up to indices 1
// and 2. The sentinel is marked dead as well and must stay at index 0.
TEST_F(ShotListStepTest, SweepTakesOutTheDeadKeepingTheOrder) {
  TShotRec* recs[4];
  for (int i = 0; i < 4; ++i) recs[i] = List.AddVector(1, i, 0, 0, 0);
  recs[1]->Alive = false;
  recs[3]->Alive = false;
  TShotRec* sentinel = List.Get(0);
  sentinel->Alive = false;  // never looked at
  List.Sweep();
  ASSERT_EQ(List.LastIndex(), 2);
  EXPECT_EQ(List.Get(0), sentinel);
  EXPECT_EQ(List.Get(1), recs[0]);
  EXPECT_EQ(List.Get(2), recs[2]);
  EXPECT_FALSE(List.Busy);
}

// The sentinel is given X = 3 to show that Move and Sweep do not treat it as an object: X and Age
// stay as they were. SRCPAINT is set so that the reset to SRCCOPY can be seen.
TEST_F(ShotListStepTest, AnEmptyListOnlyResetsTheCopyMode) {
  List.Get(0)->X = 3;
  List.Move();
  List.Sweep();
  EXPECT_EQ(List.LastIndex(), 0);
  EXPECT_EQ(List.Get(0)->X, 3);
  EXPECT_EQ(List.Get(0)->Age, 0);
  const auto before = Colors(Back);
  Back.Canvas().CopyMode = SRCPAINT;
  List.Draw(0, 0);
  EXPECT_EQ(Back.Canvas().CopyMode, SRCCOPY);
  EXPECT_EQ(Colors(Back), before);
}

// Draw does not wait for Busy as Move and Sweep do; it returns and leaves both Busy and CopyMode
// to whoever holds the list. SRCAND set beforehand tells this path from a normal Draw, which ends
// with SRCCOPY.
TEST_F(ShotListStepTest, DrawWhileBusyDrawsNothingAndLeavesTheCopyMode) {
  List.AddVector(2, 1, 1, 0, 0);
  const auto before = Colors(Back);
  Back.Canvas().CopyMode = SRCAND;
  List.Busy = true;
  List.Draw(0, 0);
  EXPECT_EQ(Colors(Back), before);
  EXPECT_EQ(Back.Canvas().CopyMode, SRCAND);
  EXPECT_TRUE(List.Busy);
}

// The drawing rule stated plainly: mask with SRCAND, then the image with SRCPAINT (or the
// image ANDed with the tint), for each live object in order.
void ReferenceDraw(TShotList& l, TBitmap& dst, int32_t ox, int32_t oy) {
  // Starts at 1 to skip the sentinel. Later records paint over earlier ones, so the order counts.
  for (int32_t i = 1; i <= l.LastIndex(); ++i) {
    TShotRec* r = l.Get(i);
    if (!r->Alive) continue;
    TBmpItem* e = l.Images->Get(r->Frame->ImageIndex);
    for (int y = 0; y < e->Height; ++y)
      for (int x = 0; x < e->Width; ++x) {
        const int px = ox + r->X + x, py = oy + r->Y + y;
        const TColor d = dst.Canvas().Pixels(px, py);
        // Pixels gives clInvalid outside the canvas; skipping those pixels is the clipping.
        if (d == clInvalid) continue;
        TColor img = e->Image.Canvas().Pixels(x, y);
        // Tint 0 means no tint, not black. The tint goes on the image alone: 0x00A0B0C0 with tint
        // 0x0000FF leaves 0x000000C0. Under a white mask the image is black, so a tint changes
        // nothing there and the background shows through.
        if (r->Tint != 0) img &= r->Tint;
        dst.Canvas().SetPixels(px, py, (d & e->Mask.Canvas().Pixels(x, y)) | img);
      }
  }
}

// The offsets draw the scene in place, shifted, and moved wholly off the canvas: X is at most 17,
// so with -20 even an image 3 pixels wide ends at column -1 and Back must keep its background.
TEST_F(ShotListStepTest, DrawPaintsLiveObjectsInOrderWithMaskAndTint) {
  struct Case {
    int32_t OffsetX, OffsetY;
  };
  for (Case c : {Case{0, 0}, Case{5, -3}, Case{-20, 0}}) {
    TShotList l(&Back.Canvas());
    for (int i = 1; i <= 2; ++i) {
      TBitmap b;
      b.SetSize(List.Images->Get(i)->Width, List.Images->Get(i)->Height);
      b.Canvas().Draw(0, 0, List.Images->Get(i)->Image);
      // Image no longer holds Key where the source bitmap did, so Key is set again before the copy
      // goes to Add.
      if (i == 1) b.Canvas().SetPixels(0, 0, Key);
      l.Images->Add(b);
      l.Anims[i]->Add(i, 5);
      l.Anims[i]->Add(i, 5);
    }
    // A new generator with the same seed repeats the scene for each offset. X runs from -4 to 17
    // and Y from -4 to 13, so records can lie over any edge of the 16 x 12 canvas.
    std::mt19937 rng(5);
    for (int k = 0; k < 40; ++k) {
      TShotRec* r = l.AddVector(1 + k % 2, int32_t(rng() % 22) - 4, int32_t(rng() % 18) - 4, 0, 0);
      // Dead are k = 3, 10, 17 and so on up to 38. Of the tinted ones, k = 1, 11, 21, 31 take
      // 0x0000FF and k = 6, 16, 26, 36 the other tint.
      if (k % 7 == 3) r->Alive = false;
      if (k % 5 == 1) r->Tint = k % 10 == 1 ? 0x0000FF : 0x00F0F0F0;
    }
    PaintBackground(Back);
    TBitmap expected(Back.Width(), Back.Height());
    PaintBackground(expected);
    ReferenceDraw(l, expected, c.OffsetX, c.OffsetY);
    std::vector<int32_t> xs;
    // Draw must apply the offset while painting and not store it in the records.
    for (int32_t i = 1; i <= l.LastIndex(); ++i) xs.push_back(l.Get(i)->X);
    l.Draw(c.OffsetX, c.OffsetY);
    EXPECT_EQ(Colors(Back), Colors(expected)) << c.OffsetX << "," << c.OffsetY;
    EXPECT_EQ(Back.Canvas().CopyMode, SRCCOPY);
    for (int32_t i = 1; i <= l.LastIndex(); ++i) EXPECT_EQ(l.Get(i)->X, xs[i - 1]);
  }
}

TEST_F(ShotListStepTest, DrawTakesTheSizeOfTheImageNotTheRecordsStaleOne) {
  // After SetAnim the record keeps the previous image's size until the next frame change;
  // drawing, tinted or not, goes by the image the frame names.
  struct Case {
    int32_t From, To;
    TColor Tint;
  };
  // Image 1 is 3 x 2 and image 2 is 2 x 2. Going from 2 to 1, a stale width of 2 would drop the
  // third column; from 1 to 2, a stale width of 3 would reach past the image.
  for (Case c : {Case{2, 1, 0}, Case{2, 1, 0x0000F0}, Case{1, 2, 0}, Case{1, 2, 0x00F0F0F0}}) {
    PaintBackground(Back);
    TShotList l(&Back.Canvas());
    for (int32_t i = 1; i <= 2; ++i) {
      TBitmap b(List.Images->Get(i)->Width, List.Images->Get(i)->Height);
      b.Canvas().Draw(0, 0, List.Images->Get(i)->Image);
      b.Canvas().SetPixels(0, 0, Key);
      l.Images->Add(b);
      l.Anims[i]->Add(i, 5);
      l.Anims[i]->Add(i, 5);
    }
    TShotRec* r = l.AddVector(c.From, 4, 5, 0, 0);
    r->Tint = c.Tint;
    const int32_t w = r->Width, h = r->Height;
    l.SetAnim(r, c.To);
    // If SetAnim did update the size, the comparison below would prove nothing, hence ASSERT.
    ASSERT_EQ(r->Width, w);
    ASSERT_EQ(r->Height, h);
    TBitmap expected(Back.Width(), Back.Height());
    PaintBackground(expected);
    ReferenceDraw(l, expected, 0, 0);
    l.Draw(0, 0);
    EXPECT_EQ(Colors(Back), Colors(expected)) << c.From << "->" << c.To << " tint " << c.Tint;
  }
}

// The draws pile up on Back with nothing restored between them, so the sprites are kept apart:
// columns 2 to 4, then 8 to 10, then 0 and 1.
TEST_F(ShotListStepTest, ASpriteShowsItsColoursOverTheBackground) {
  TShotRec* r = List.AddVector(1, 2, 3, 0, 0);
  const TColor bg = Back.Canvas().Pixels(2, 3);
  List.Draw(0, 0);
  EXPECT_EQ(Back.Canvas().Pixels(2, 3), bg);  // key pixel
  EXPECT_EQ(Back.Canvas().Pixels(3, 3), 0x000010u);
  EXPECT_EQ(Back.Canvas().Pixels(2, 4), 0x000030u);
  r->Tint = 0x0000F0;
  r->X = 8;
  List.Draw(0, 0);
  // The tint keeps bits 4 to 7, where 0x10 and 0x30 lie, so both colours come through unchanged.
  EXPECT_EQ(Back.Canvas().Pixels(9, 3), 0x000010u & 0xF0);
  EXPECT_EQ(Back.Canvas().Pixels(8, 4), 0x000030u & 0xF0);
  TShotRec* black = List.AddVector(2, 0, 0, 0, 0);  // opaque black stays black
  (void)black;
  List.Draw(0, 0);
  EXPECT_EQ(Back.Canvas().Pixels(1, 1), clBlack);
  EXPECT_EQ(Back.Canvas().Pixels(1, 0), 0x00A0B0C0u);
  EXPECT_EQ(Back.Canvas().Pixels(0, 0), 0u);  // its key pixel shows the background
}

}  // namespace
