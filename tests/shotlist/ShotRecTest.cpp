#include "shotlist/ShotRec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "shotlist/ShotList.h"

namespace {

class ShotRecTest : public testing::Test {
 protected:
  void SetUp() override { Baseline = ShotRecsHeld(); }
  int64_t Held() const { return ShotRecsHeld() - Baseline; }
  int64_t Baseline = 0;
};

// A small, fast generator: the soak test draws tens of millions of numbers.
struct TXorShift {
  uint64_t S;
  uint32_t operator()(uint32_t N) {
    S ^= S << 13;
    S ^= S >> 7;
    S ^= S << 17;
    return uint32_t(S % N);
  }
};

}  // namespace

TEST_F(ShotRecTest, ARefActsLikeAPointer) {
  TShotList list(nullptr);
  TShotRec* a = list.AddVector(0, 1, 2, 0, 0);
  TShotRec* b = list.AddVector(0, 3, 4, 0, 0);
  TShotRef r;
  EXPECT_EQ(r, nullptr);
  EXPECT_FALSE(r);
  r = a;
  EXPECT_TRUE(r);
  EXPECT_EQ(r, a);
  EXPECT_NE(r, b);
  EXPECT_NE(r, nullptr);
  EXPECT_EQ(r->Y, 2);
  EXPECT_EQ(&*r, a);
  TShotRef copy = r;
  EXPECT_EQ(copy, r);
  TShotRef& self = r;  // self-assignment through an alias, as a container may do it
  r = self;
  EXPECT_EQ(r.Get(), a);
  r = copy.Get();
  EXPECT_EQ(r.Get(), a);
  TShotRef moved = std::move(copy);
  EXPECT_EQ(moved, a);
  r = nullptr;
  EXPECT_EQ(r, nullptr);
}

TEST_F(ShotRecTest, ASweptTargetStaysReadableUntilItsLastHomerLetsGo) {
  auto enemies = std::make_unique<TShotList>(nullptr);
  TShotList shots(nullptr);
  TShotRec* enemy = enemies->AddVector(0, 100, 0, 0, 0);
  TShotRec* bomb = shots.AddVector(0, 0, 0, 5, 0);
  TShotRec* other = shots.AddVector(0, 0, 0, 5, 0);
  bomb->MoveMode = 2;
  bomb->Target = enemy;
  other->MoveMode = -1;  // coasting: keeps its target but never reads it
  other->Target = enemy;
  const int64_t held = Held();
  enemy->Alive = false;
  enemies->Sweep();
  EXPECT_EQ(enemies->LastIndex(), 0);
  EXPECT_EQ(Held(), held);  // kept: still referred to
  EXPECT_FALSE(bomb->Target->Alive);
  shots.Move();
  EXPECT_EQ(bomb->MoveMode, -1);
  EXPECT_EQ(bomb->Target, nullptr);
  EXPECT_EQ(Held(), held);  // other still refers to it
  other->Alive = false;
  shots.Sweep();  // a swept record lets go of its own target
  EXPECT_EQ(Held(), held - 2);
  enemies.reset();
  shots.Move();
  EXPECT_EQ(bomb->X, 10);
}

TEST_F(ShotRecTest, RecordsTargetingEachOtherAreReleasedWhenSwept) {
  {
    TShotList a(nullptr), b(nullptr);
    TShotRec* x = a.AddVector(0, 0, 0, 1, 0);
    TShotRec* y = b.AddVector(0, 9, 9, 1, 0);
    TShotRec* z = b.AddVector(0, 9, 9, 1, 0);
    x->Target = y;
    y->Target = x;
    z->Target = z;
    EXPECT_EQ(Held(), 5);
    x->Alive = y->Alive = z->Alive = false;
    a.Sweep();
    b.Sweep();
    EXPECT_EQ(Held(), 2);  // the two sentinels
  }
  EXPECT_EQ(Held(), 0);
}

TEST_F(ShotRecTest, DestroyingATargetListFirstIsSafe) {
  auto shots = std::make_unique<TShotList>(nullptr);
  {
    TShotList enemies(nullptr);
    TShotRec* bomb = shots->AddVector(0, 0, 0, 5, 0);
    bomb->MoveMode = 3;
    bomb->Target = enemies.AddVector(0, 100, 100, 0, 0);
  }
  EXPECT_EQ(Held(), 3);  // shots' sentinel, the bomb, the kept enemy
  shots->Move();         // the enemy went with its list: it reads as dead
  EXPECT_EQ(shots->Get(1)->MoveMode, -1);
  EXPECT_EQ(Held(), 2);
  shots.reset();
  EXPECT_EQ(Held(), 0);
}

// Spawns, homes, kills and sweeps across two lists for a million ticks, as the game does
// for hours, and checks that the records held (live plus kept for readability) stay
// bounded and that every one is released in the end. Run under AddressSanitizer too, which
// checks that no swept record is read after its release.
TEST_F(ShotRecTest, SoakKeepsRecordsBoundedOverAMillionTicks) {
  constexpr int32_t Ticks = 1'000'000;
  constexpr int32_t MaxLive = 12;  // per list
  TXorShift rng{0x9E3779B97F4A7C15ull};
  int64_t peak = 0, spawned = 0, released = 0, kept = 0;
  {
    TShotList enemies(nullptr), bombs(nullptr);
    for (TShotList* l : {&enemies, &bombs}) {
      l->Anims[1]->Add(0, 3);
      l->Anims[1]->Add(0, 3);
      l->Anims[2]->Add(0, 2);  // a one-shot animation
      l->Anims[2]->Add(0, 2);
      l->Anims[2]->Add(0, 0);
    }
    for (int32_t tick = 0; tick < Ticks; ++tick) {
      if (enemies.LastIndex() < MaxLive && rng(3) == 0) {
        TShotRec* e = enemies.AddVector(1, int32_t(rng(640)), int32_t(rng(480)),
                                        int32_t(rng(5)) - 2, int32_t(rng(5)) - 2);
        ASSERT_NE(e, nullptr);
        ++spawned;
      }
      if (bombs.LastIndex() < MaxLive && enemies.LastIndex() > 0 && rng(2) == 0) {
        TShotRec* t = enemies.Get(1 + int32_t(rng(uint32_t(enemies.LastIndex()))));
        TShotRec* b = bombs.AddAimed(rng(4) == 0 ? 2 : 1, int32_t(rng(640)), int32_t(rng(480)),
                                     t->X, t->Y, -8);
        ASSERT_NE(b, nullptr);
        ++spawned;
        b->MoveMode = 2 + int32_t(rng(2));
        switch (rng(8)) {
          case 0:
            b->Target = b;
            break;  // itself
          case 1:
            b->Target = bombs.Get(1 + int32_t(rng(uint32_t(bombs.LastIndex()))));
            break;
          default:
            b->Target = t;
            break;
        }
        if (rng(8) == 0) t->Target = b;  // and back: a cycle across the lists
      }
      enemies.Move();
      bombs.Move();
      // The game's checks: hits, culling, time-outs.
      for (TShotList* l : {&enemies, &bombs}) {
        for (int32_t i = 1; i <= l->LastIndex(); ++i) {
          TShotRec* r = l->Get(i);
          if (rng(40) == 0 || r->Age > 90 || std::abs(r->X) > 2000 || std::abs(r->Y) > 2000)
            r->Alive = false;
        }
      }
      const int64_t before = ShotRecsHeld();
      const int64_t listed = enemies.LastIndex() + bombs.LastIndex() + 2;
      peak = std::max(peak, Held());
      kept = std::max(kept, before - Baseline - listed);
      enemies.Sweep();
      bombs.Sweep();
      released += before - ShotRecsHeld();
    }
  }
  std::printf(
      "soak: %d ticks, %lld records spawned, %lld released at Sweep, peak held %lld "
      "(at most %lld kept for readability beyond the lists)\n",
      Ticks, (long long)spawned, (long long)released, (long long)peak, (long long)kept);
  RecordProperty("PeakRecordsHeld", std::to_string(peak));
  EXPECT_GT(spawned, Ticks / 2);
  // Lists hold at most 2 x (MaxLive + 1) with their sentinels (spawns may land one over);
  // kept records are bounded by the references that listed records hold.
  EXPECT_LE(peak, 2 * (2 * (MaxLive + 1) + 2));
  EXPECT_GT(kept, 0);  // the scenario does exercise keeping
  EXPECT_EQ(Held(), 0);
}
