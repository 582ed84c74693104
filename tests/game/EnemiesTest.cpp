// Enemy behaviour: the course round the rim, behaviour draws, dying,
// leaving the screen and the choice of animation.
#include <gtest/gtest.h>

#include "GameFixture.h"

class EnemyWorld : public GameWorld {
 protected:
  // An enemy of Type as the spawner makes it.
  TShotRec* Spawn(int32_t Type) {
    Rng->Script = {0, Type};
    Game->SpawnEnemy();
    return Game->Enemies->Get(Game->Enemies->LastIndex());
  }
};

TEST_F(EnemyWorld, TypeZeroReachesTheEdgeOnItsSixteenthUpdateAndTurns) {
  for (int32_t draw : {0, 1}) {
    Build(640, 480);
    TShotRec* e = Spawn(0);
    for (int i = 1; i <= 15; ++i) {
      Game->UpdateEnemy(e);
      ASSERT_EQ(e->X, -63 + 4 * i);
      ASSERT_EQ(e->State, 8);
    }
    Rng->Script = {draw};
    Rng->Asked.clear();
    Game->UpdateEnemy(e);
    EXPECT_EQ(Rng->Asked, (std::vector<int32_t>{2}));
    EXPECT_EQ(e->X, 0);
    EXPECT_EQ(e->State, draw * 4);
    EXPECT_TRUE(ShowsAnim(*Game->Enemies, e, draw == 0 ? 7 : 8));  // up or down, walking
    EXPECT_TRUE(e->Alive);
  }
}

TEST_F(EnemyWorld, TypeFourDrawsItsNextBehaviourOnTheFifteenthUpdate) {
  TShotRec* e = Spawn(4);
  Rng->Script = {};
  std::vector<int32_t> xs;
  for (int i = 0; i < 3; ++i) {
    Game->UpdateEnemy(e);
    xs.push_back(e->X);
  }
  EXPECT_EQ(xs, (std::vector<int32_t>{-31, 0, 0}));  // -63, -31, 1 pulled back to 0
  for (int i = 4; i <= 14; ++i) Game->UpdateEnemy(e);
  Rng->Asked.clear();
  Rng->Script = {3};  // action 2 for 10 updates
  const TAnmFrame* frame = e->Frame;
  Game->UpdateEnemy(e);
  EXPECT_EQ(Rng->Asked, (std::vector<int32_t>{5}));
  EXPECT_EQ(e->Action, 2);
  EXPECT_EQ(e->Timer, 10);
  EXPECT_EQ(e->Frame, frame);  // it keeps its double-pace walk until it turns
}

TEST_F(EnemyWorld, FifthActionOfRowFourLastsOneUpdate) {
  TShotRec* e = Spawn(4);
  e->X = 0;
  e->Y = 200;
  e->State = 0;
  e->Timer = 1;
  Rng->Script = {4};  // action 1, whose duration cell is 0
  Game->UpdateEnemy(e);
  EXPECT_EQ(e->Action, 1);
  EXPECT_EQ(e->Timer, 0);
  EXPECT_EQ(e->Y, 200);  // it stands
  Rng->Asked.clear();
  Rng->Script = {0};
  Game->UpdateEnemy(e);
  EXPECT_EQ(Rng->Asked, (std::vector<int32_t>{5}));
  EXPECT_EQ(e->Action, 5);
  EXPECT_EQ(e->Y, 200 - 32);
}

TEST_F(EnemyWorld, OneEntryRowsDrawTheSameBehaviourAgain) {
  TShotRec* e = Spawn(1);
  e->X = 0;
  e->Y = 400;
  e->State = 0;
  e->Timer = 1;
  Rng->Asked.clear();
  Game->UpdateEnemy(e);
  EXPECT_EQ(Rng->Asked, (std::vector<int32_t>{1}));
  EXPECT_EQ(e->Action, 3);
  EXPECT_EQ(e->Timer, 1000);
}

TEST_F(EnemyWorld, CourseTurnsAndLeavingBounds) {
  // State, position, action: where it ends up and whether it stays.
  struct {
    int32_t State, X, Y, Action;
    int32_t WantState, WantX, WantY;
    bool Alive;
  } cases[] = {
      {0, 0, 4, 2, 1, 0, 0, true},                // up the left edge to the top
      {1, 640 - 50, 0, 2, 2, 640 - 48, 0, true},  // along the top to the right edge
      {2, 592, 480 - 66, 2, 3, 592, 416, true},
      {3, -60, 416, 2, 3, -64, 416, true},   // at -64 it stays
      {3, -64, 416, 2, 3, -68, 416, false},  // at -68 it is gone
      {4, 0, 414, 2, 7, 0, 416, true},
      {7, 590, 416, 2, 6, 592, 416, true},
      {6, 592, 3, 2, 5, 592, 0, true},
      {5, -60, 0, 2, 5, -64, 0, true},
      {5, -64, 0, 3, 5, -72, 0, false},
      {1, 100, 0, 0, 1, 100, 0, true},  // action 0 stands
      {1, 100, 0, 7, 1, 164, 0, true},  // unknown codes walk 64
  };
  for (const auto& c : cases) {
    Build(640, 480);
    TShotRec* e = Spawn(0);
    e->State = c.State;
    e->X = c.X;
    e->Y = c.Y;
    e->Action = c.Action;
    e->Timer = 100;
    Game->UpdateEnemy(e);
    EXPECT_EQ(e->State, c.WantState) << "state " << c.State << " at " << c.X << "," << c.Y;
    EXPECT_EQ(e->X, c.WantX) << "state " << c.State;
    EXPECT_EQ(e->Y, c.WantY) << "state " << c.State;
    EXPECT_EQ(e->Alive, c.Alive) << "state " << c.State << " at " << c.X;
  }
}

TEST_F(EnemyWorld, EveryLeavingBoundIsStrict) {
  // Standing (action 1) in state 3, which never turns: only the bounds decide.
  struct {
    int32_t X, Y;
    bool Alive;
  } cases[] = {{-64, 100, true}, {-65, 100, false}, {100, 0, true},   {100, -1, false},
               {592, 100, true}, {593, 100, false}, {100, 416, true}, {100, 417, false}};
  for (const auto& c : cases) {
    Build(640, 480);
    TShotRec* e = Spawn(0);
    e->State = 3;
    e->Action = 1;
    e->X = c.X;
    e->Y = c.Y;
    Game->UpdateEnemy(e);
    EXPECT_EQ(e->Alive, c.Alive) << c.X << "," << c.Y;
  }
}

TEST_F(EnemyWorld, ClockwiseEnemyCirclesThreeSidesAndLeavesAtTheLeft) {
  TShotRec* e = Spawn(1);  // 8 pixels a tick for 1000 updates
  std::vector<int32_t> states{e->State};
  Rng->Script = {0};  // turn up at the left edge
  for (int i = 0; i < 400 && e->Alive; ++i) {
    Game->UpdateEnemy(e);
    if (states.back() != e->State) states.push_back(e->State);
  }
  EXPECT_EQ(states, (std::vector<int32_t>{8, 0, 1, 2, 3}));
  EXPECT_FALSE(e->Alive);
  EXPECT_LT(e->X, -64);
  EXPECT_EQ(e->Y, 480 - 64);
}

TEST_F(EnemyWorld, DyingEnemyStandsForItsTimerThenGoes) {
  for (int32_t timer : {16, 0}) {
    Build(640, 480);
    TShotRec* e = Spawn(0);
    e->Power = 0;
    e->Timer = timer;
    const int32_t x = e->X;
    int ticks = 0;
    while (e->Alive && ticks < 100) {
      Game->UpdateEnemy(e);
      ++ticks;
    }
    EXPECT_EQ(ticks, timer == 0 ? 1 : timer);
    EXPECT_EQ(e->X, x);
  }
}

TEST_F(EnemyWorld, SetEnemyAnimByHeadingPaceAndHitPoints) {
  struct {
    int32_t State, Action, Power, SpriteSet, Anim;
  } cases[] = {{8, 3, 1, 0, 6}, {8, 4, 1, 0, 10}, {8, 3, 0, 0, 14}, {8, 3, -2, 0, 14},
               {0, 0, 1, 0, 3}, {2, 1, 1, 0, 4},  {3, 2, 1, 0, 5},  {5, 5, 1, 0, 9},
               {6, 9, 1, 0, 3}, {7, 3, 1, 1, 22}};
  for (const auto& c : cases) {
    TShotRec* e = Spawn(0);
    e->State = c.State;
    e->Action = c.Action;
    e->Power = c.Power;
    e->SpriteSet = c.SpriteSet;
    Game->SetEnemyAnim(e);
    EXPECT_EQ(e->Frame, Game->Enemies->Anims[c.Anim]->Get(
                            Game->Enemies->Anims[c.Anim]->LastIndex() >= 2 ? 1 : 0))
        << c.State << " " << c.Action << " " << c.Power;
    EXPECT_EQ(e->FrameTick, 0);
  }
  Game->SetEnemyAnim(nullptr);
  Game->UpdateEnemy(nullptr);
}

TEST_F(EnemyWorld, AnimationOfATurnAdvancesInTheTickOfTheTurn) {
  TShotRec* e = Spawn(0);
  e->X = -4;
  Rng->Script = {9, 0};  // no spawn; turn up
  Game->UpdateEnemies();
  EXPECT_EQ(e->State, 0);
  // The turn chose the walk up, and the list's Move then ran on it.
  EXPECT_TRUE(ShowsAnim(*Game->Enemies, e, 7));
  EXPECT_EQ(e->FrameTick, 1);
}

TEST_F(EnemyWorld, LaterEnemyIsUpdatedFirst) {
  TShotRec* a = Spawn(0);
  TShotRec* b = Spawn(2);
  a->Timer = 1;
  b->Timer = 1;
  Rng->Asked.clear();
  Rng->Script = {9};  // no spawn
  Game->UpdateEnemies();
  // The spawner, then b's row (three behaviours), then a's (one).
  EXPECT_EQ(Rng->Asked, (std::vector<int32_t>{10, 3, 1}));
  EXPECT_EQ(Game->Enemies->Get(1), a);
  EXPECT_EQ(Game->Enemies->Get(2), b);
}
