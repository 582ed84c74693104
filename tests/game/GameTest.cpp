// The world and its tick: the first tick, the order of the steps, culling,
// manual control and the drawing order.
#include "game/Game.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "GameFixture.h"

TEST_F(GameWorld, FirstTickCreatesThePlayerWalkingUpLeftWithHerSpark) {
  Frame();
  ASSERT_EQ(Game->Players->LastIndex(), 1);
  const TShotRec* p = Game->Players->Get(1);
  EXPECT_EQ(p->X, 320 - 16);
  EXPECT_EQ(p->Y, 240 - 16);
  EXPECT_EQ(p->State, 5);
  EXPECT_TRUE(ShowsAnim(*Game->Players, p, 7));
  EXPECT_EQ(Game->Effects->LastIndex(), 1);
  EXPECT_EQ(Game->Shots->LastIndex(), 0);
  EXPECT_EQ(Game->Enemies->LastIndex(), 0);
  // Autopilot's turn draw, the spark's speed and angle, then the spawner.
  EXPECT_EQ(Rng->Asked, (std::vector<int32_t>{20, 8, 360, 10}));
  // She is drawn in the first frame: her pixels differ from the black desktop.
  bool drawn = false;
  for (int32_t y = p->Y; y < p->Y + 64; ++y)
    for (int32_t x = p->X; x < p->X + 48; ++x) drawn |= Game->BackBuffer->ScanLine(y)[x] != 0;
  EXPECT_TRUE(drawn);
}

TEST_F(GameWorld, FirstTickSpawnsAnEnemyWhenTheSpawnerDrawsZero) {
  Rng->Script = {19, 7, 359, 0, 0};  // no turn, spark, spawn, type 0
  Frame();
  ASSERT_EQ(Game->Enemies->LastIndex(), 1);
  // Its behaviour step came in the same tick: 4 pixels right of -63.
  EXPECT_EQ(Game->Enemies->Get(1)->X, -59);
}

TEST(GameTickTest, TickBeforeTheSheetsAreLoadedDoesNothing) {
  TGame g;
  g.ScreenW = 640;
  g.ScreenH = 480;
  g.GameTick();
  EXPECT_EQ(g.Counters.Ticks, 0);
}

TEST_F(GameWorld, CullShotsBounds) {
  struct {
    int32_t X, Y;
    bool Alive;
  } cases[] = {
      {-263, 100, true}, {-264, 100, false}, {639 + 200, 100, true}, {640 + 200, 100, false},
      {100, -263, true}, {100, -264, false}, {100, 479 + 200, true}, {100, 480 + 200, false},
  };
  for (const auto& c : cases) {
    TShotRec* s = Shot(1, c.X, c.Y);
    Game->CullShots();
    EXPECT_EQ(s->Alive, c.Alive) << c.X << "," << c.Y;
  }
  // Culling leaves the other lists alone.
  TShotRec* e = Enemy(-1000, -1000);
  Game->CullShots();
  EXPECT_TRUE(e->Alive);
}

TEST_F(GameWorld, ShotThatFliesPastTheBoundIsCulledInTheTickItCrossesIt) {
  Player(300, 200);
  TShotRec* s = Game->Shots->AddVector(2, 640 + 190, 100, 16, 0);
  s->Kind = 1;
  s->Power = 1;
  Frame();
  // Moved to 640 + 206 first, then culled and swept in the same tick.
  EXPECT_EQ(Game->Shots->LastIndex(), 0);
}

TEST_F(GameWorld, CulledShotStillHitsInItsTickButIsNotDrawnAndIsSwept) {
  Player(300, 200);
  // The enemy is past the right edge too: it leaves in this tick, yet the
  // pass still sees it.
  Enemy(640 + 170, 100);
  Shot(1, 640 + 200, 100);
  Frame();
  // The dead shot still made its blast; shot and enemy are swept.
  ASSERT_EQ(Game->Shots->LastIndex(), 1);
  EXPECT_EQ(Game->Shots->Get(1)->Kind, 2);
  EXPECT_EQ(Game->Shots->Get(1)->X, 640 + 170);
  EXPECT_EQ(Game->Enemies->LastIndex(), 0);
}

TEST_F(GameWorld, HeldInputKeepsTheAutopilotAtRestUntilTheThousandthFrameAfter) {
  std::array<bool, 6> held{};
  held[4] = true;  // fire
  for (int i = 0; i < 5; ++i) {
    Frame(held);
    EXPECT_EQ(Game->ManualTicks, 1998);
  }
  EXPECT_EQ(std::count(Rng->Asked.begin(), Rng->Asked.end(), 20), 0);
  for (int i = 1; i < 1000; ++i) {
    Rng->Asked.clear();
    Frame();
    ASSERT_EQ(std::count(Rng->Asked.begin(), Rng->Asked.end(), 20), 0) << "frame " << i;
  }
  Rng->Asked.clear();
  Frame();
  EXPECT_EQ(Rng->Asked.front(), 20);
}

TEST_F(GameWorld, NoEnemiesStillRunsEveryStepAndDrawsNothingForCollisions) {
  Player(300, 200);
  Shot(1, 100, 100);
  Game->CollideShots();
  EXPECT_TRUE(Rng->Asked.empty());
  Rng->Script = {19};
  Frame();
  // The standing shot and her spark are kept; nothing else came of the tick.
  EXPECT_EQ(Game->Shots->LastIndex(), 1);
  EXPECT_EQ(Game->Effects->LastIndex(), 1);
}

TEST_F(GameWorld, PlayerIsDrawnBeneathEnemiesShotsAndSparks) {
  TShotRec* p = Player(200, 200);
  Game->ManualTicks = 50;  // no autopilot: she stands
  TShotRec* e = Enemy(200, 200);
  Game->Enemies->SetAnim(e, 4);  // standing, seen from the front
  Frame();
  // Where the enemy's image is opaque the frame shows the enemy, not her.
  const TBmpItem* img = Game->Enemies->Images->Get(e->Frame->ImageIndex);
  int32_t opaque = 0, shown = 0;
  for (int32_t y = 0; y < img->Height; ++y)
    for (int32_t x = 0; x < img->Width; ++x) {
      if (img->Mask.ScanLine(y)[x] != 0) continue;
      ++opaque;
      shown += Game->BackBuffer->ScanLine(p->Y + y)[p->X + x] == img->Image.ScanLine(y)[x];
    }
  EXPECT_GT(opaque, 500);
  EXPECT_EQ(shown, opaque);
}

TEST_F(GameWorld, ShotFiredInTheTickMovesOnceBeforeItIsDrawn) {
  TShotRec* p = Player(300, 200);
  p->State = 2;
  std::array<bool, 6> fire{};
  fire[4] = true;
  Frame(fire);
  ASSERT_EQ(Game->Shots->LastIndex(), 1);
  const TShotRec* s = Game->Shots->Get(1);
  EXPECT_EQ(s->X, 300 - 4 + 32);
  EXPECT_EQ(s->Y, 200);
}

TEST_F(GameWorld, BlastMadeByAHitIsDrawnWhereItWasMadeInTheSameTick) {
  Player(500, 300);
  Game->ManualTicks = 50;
  Enemy(100, 100);
  Shot(1, 100, 100);
  Rng->Script = {9, 0, 1};  // no spawn; the blast drifts (-1, 0) from the next tick on
  Frame();
  ASSERT_EQ(Game->Shots->LastIndex(), 2);
  const TShotRec* b = Game->Shots->Get(2);
  EXPECT_EQ(b->X, 100);
  EXPECT_EQ(b->Y, 100);
  const TBmpItem* img = Game->Shots->Images->Get(b->Frame->ImageIndex);
  int32_t opaque = 0, shown = 0;
  for (int32_t y = 0; y < img->Height; ++y)
    for (int32_t x = 0; x < img->Width; ++x) {
      if (img->Mask.ScanLine(y)[x] != 0) continue;
      ++opaque;
      shown += Game->BackBuffer->ScanLine(100 + y)[100 + x] == img->Image.ScanLine(y)[x];
    }
  EXPECT_GT(opaque, 100);
  EXPECT_EQ(shown, opaque);
}
