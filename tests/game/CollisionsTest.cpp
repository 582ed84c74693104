// Shots against enemies: the overlap test, the three kinds' rules, the
// blasts' draws and the chain of falling enemies.
#include <gtest/gtest.h>

#include "GameFixture.h"

TEST_F(GameWorld, OverlapNeedsOnePixelTouchingIsNotEnough) {
  // Enemy 48 x 64 at (200, 200); a 64 x 64 shot at each position.
  struct {
    int32_t X, Y;
    bool Hit;
  } cases[] = {{200 - 64, 200, false}, {200 - 63, 200, true}, {248, 200, false}, {247, 200, true},
               {200, 200 - 64, false}, {200, 200 - 63, true}, {200, 264, false}, {200, 263, true}};
  for (const auto& c : cases) {
    Build(640, 480);
    Enemy(200, 200);
    TShotRec* s = Shot(1, c.X, c.Y);
    Game->CollideShots();
    EXPECT_EQ(s->Power == 0, c.Hit) << c.X << "," << c.Y;
    EXPECT_EQ(Game->Shots->LastIndex(), c.Hit ? 2 : 1);
  }
}

TEST_F(GameWorld, PlainShotMakesABlastAtTheEnemyAndFliesOn) {
  TShotRec* e = Enemy(200, 200);
  TShotRec* s = Shot(1, 220, 230);
  Rng->Script = {0, 2};
  Game->CollideShots();
  EXPECT_EQ(Rng->Asked, (std::vector<int32_t>{3, 3}));
  EXPECT_EQ(s->Power, 0);
  EXPECT_TRUE(s->Alive);
  EXPECT_EQ(e->Power, 1);  // the blast does the damage, later
  ASSERT_EQ(Game->Shots->LastIndex(), 2);
  const TShotRec* b = Game->Shots->Get(2);
  EXPECT_EQ(b->X, 200);
  EXPECT_EQ(b->Y, 200);
  EXPECT_EQ(b->VX, -1);  // the first draw
  EXPECT_EQ(b->VY, 1);   // the second
  EXPECT_EQ(b->Power, 1);
  EXPECT_EQ(b->Kind, 2);
  EXPECT_TRUE(ShowsAnim(*Game->Shots, b, 5));
  // The new blast waits for the next pass; the spent shot hits nothing more.
  Rng->Asked.clear();
  Game->CollideShots();
  EXPECT_EQ(e->Power, 0);
}

TEST_F(GameWorld, TwoShotsOnOneEnemyBothHit) {
  Enemy(200, 200);
  TShotRec* a = Shot(1, 200, 200);
  TShotRec* b = Shot(1, 210, 200);
  Game->CollideShots();
  EXPECT_EQ(a->Power, 0);
  EXPECT_EQ(b->Power, 0);
  EXPECT_EQ(Game->Shots->LastIndex(), 4);
}

TEST_F(GameWorld, BlastTakesItsWholeStrength) {
  struct {
    int32_t EnemyPower, BlastPower, Left;
    bool Dies;
  } cases[] = {{1, 3, -2, true}, {5, 1, 4, false}, {1, 1, 0, true}, {3, 3, 0, true}};
  for (const auto& c : cases) {
    Build(640, 480);
    TShotRec* e = Enemy(200, 200, c.EnemyPower);
    e->Action = 2;
    Game->SetEnemyAnim(e);
    const TAnmFrame* frame = e->Frame;
    TShotRec* s = Shot(2, 200, 200, c.BlastPower);
    Game->CollideShots();
    EXPECT_EQ(e->Power, c.Left);
    EXPECT_EQ(s->Power, 0);
    EXPECT_TRUE(s->Alive);
    EXPECT_EQ(Game->Shots->LastIndex(), c.Dies ? 2 : 1);
    EXPECT_EQ(e->Timer, c.Dies ? 16 : 1000);
    if (c.Dies)
      EXPECT_TRUE(ShowsAnim(*Game->Enemies, e, 14));
    else
      EXPECT_EQ(e->Frame, frame);
  }
}

TEST_F(GameWorld, BombEndsInAStillBlastOfThree) {
  TShotRec* e = Enemy(200, 200);
  TShotRec* bomb = Shot(3, 210, 210, 1, 16, 16);
  Game->CollideShots();
  EXPECT_TRUE(Rng->Asked.empty());
  EXPECT_EQ(bomb->Power, 0);
  EXPECT_FALSE(bomb->Alive);
  ASSERT_EQ(Game->Shots->LastIndex(), 2);
  const TShotRec* b = Game->Shots->Get(2);
  EXPECT_EQ(b->X, e->X);
  EXPECT_EQ(b->Y, e->Y);
  EXPECT_EQ(b->VX, 0);
  EXPECT_EQ(b->VY, 0);
  EXPECT_EQ(b->Power, 3);
  EXPECT_EQ(b->Kind, 2);
}

TEST_F(GameWorld, ShotHitsOnlyTheLastOverlappingLiveEnemy) {
  TShotRec* low = Enemy(200, 200);
  TShotRec* high = Enemy(210, 200);
  TShotRec* dying = Enemy(205, 200, 0);
  Shot(2, 200, 200, 1);
  Game->CollideShots();
  EXPECT_EQ(dying->Power, 0);
  EXPECT_EQ(high->Power, 0);
  EXPECT_EQ(low->Power, 1);
}

TEST_F(GameWorld, ShotsAreTestedFromTheLastToTheFirst) {
  TShotRec* e = Enemy(200, 200);
  TShotRec* first = Shot(2, 200, 200);
  TShotRec* last = Shot(2, 210, 200);
  Game->CollideShots();
  // The later blast felled the enemy; the earlier one found it dying already.
  EXPECT_EQ(e->Power, 0);
  EXPECT_EQ(last->Power, 0);
  EXPECT_EQ(first->Power, 1);
}

TEST_F(GameWorld, DyingEnemiesAndOtherKindsTakeNoHit) {
  Enemy(200, 200, -1);
  Shot(1, 200, 200);
  Shot(2, 200, 200);
  Shot(3, 200, 200, 1, 16, 16);
  Enemy(400, 200);
  Shot(0, 400, 200);
  Shot(7, 400, 200);
  Game->CollideShots();
  EXPECT_EQ(Game->Shots->LastIndex(), 5);
  EXPECT_TRUE(Rng->Asked.empty());
  for (int32_t i = 1; i <= 5; ++i) EXPECT_EQ(Game->Shots->Get(i)->Power, 1);
}

TEST_F(GameWorld, EmptyListsChangeNothingAndDrawNothing) {
  Shot(1, 100, 100);
  Game->CollideShots();
  Build(640, 480);
  Enemy(100, 100);
  Game->CollideShots();
  EXPECT_TRUE(Rng->Asked.empty());
  EXPECT_EQ(Game->Enemies->Get(1)->Power, 1);
}

TEST_F(GameWorld, ClusteredEnemiesFallInAChain) {
  Player(320, 100);
  Game->ManualTicks = 10000;         // she stands aside
  TShotRec* far = Enemy(300, 300);   // lower index: tested last
  TShotRec* near = Enemy(280, 300);  // the shot's target
  Shot(1, 280, 310);
  // Tick t: the shot hits `near` and makes B1 there.
  Frame();
  EXPECT_EQ(near->Power, 1);
  EXPECT_EQ(Game->Counters.Hits, 1);
  // t+1: B1 has drifted by (1, 1) and takes `near`'s hit point; B2 is made at it.
  Frame();
  EXPECT_EQ(near->Power, 0);
  EXPECT_EQ(far->Power, 1);
  EXPECT_TRUE(ShowsAnim(*Game->Enemies, near, 14));
  // t+2: B2 overlaps `far` too, and it falls in turn, leaving B3.
  Frame();
  EXPECT_EQ(far->Power, 0);
  EXPECT_EQ(Game->Counters.EnemiesFallen, 2);
  // `far` fell last: it is gone on the 16th tick after its fall, `near` one tick before.
  int ticks = 0;
  while (Game->Enemies->LastIndex() > 0 && ticks < 40) {
    Frame();
    ++ticks;
  }
  EXPECT_EQ(ticks, 16);
}
