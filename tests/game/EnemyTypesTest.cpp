// The enemy type table, its limits, and the spawner's budget and draws.
#include <gtest/gtest.h>

#include "GameFixture.h"

// The two lists of a row are counted separately, so row 4 may hold five actions and only four
// durations. Each comparison stops at its own count because the arrays behind them are longer and
// padded with zeros.
TEST_F(GameWorld, TableHoldsTheFiveStartUpTypes) {
  EXPECT_EQ(Game->EnemyTypeCount, 5);
  struct {
    int32_t Mana, Spare4;
    std::vector<int32_t> Actions, Durations;
  } want[] = {{5, 40, {2}, {1000}},
              {5, 20, {3}, {1000}},
              {3, 10, {3, 2, 1}, {5, 5, 5}},
              {3, 10, {4, 3, 2, 1}, {15, 5, 5, 10}},
              {3, 10, {5, 4, 3, 2, 1}, {15, 5, 5, 10}}};
  for (int32_t i = 0; i < 5; ++i) {
    const TEnemyType& t = Game->EnemyTypes[i];
    EXPECT_EQ(t.Index, i);
    EXPECT_EQ(t.Kind, 0);
    EXPECT_EQ(t.SpriteSet, 0);
    EXPECT_EQ(t.Mana, want[i].Mana);
    EXPECT_EQ(t.Power, 1);
    EXPECT_EQ(t.Spare2, 0);
    EXPECT_EQ(t.Spare4, want[i].Spare4);
    EXPECT_EQ(std::vector<int32_t>(t.Actions.begin(), t.Actions.begin() + t.ActionCount),
              want[i].Actions);
    EXPECT_EQ(std::vector<int32_t>(t.Durations.begin(), t.Durations.begin() + t.DurationCount),
              want[i].Durations);
  }
  // Row 4 has no fifth duration: its cell stays 0, as do all cells past the counts.
  EXPECT_EQ(Game->EnemyTypes[4].Durations[4], 0);
  EXPECT_EQ(Game->EnemyTypes[0].Actions[1], 0);
  EXPECT_EQ(Game->EnemyTypes[5].Mana, 0);
}

// The two refusals differ. A full table leaves everything as it was, while a row with too many
// entries is still added, cut to what fits, and only the return value tells.
TEST_F(GameWorld, AddEnemyTypeRefusesRowsAndEntriesPastTheTable) {
  // Rows 5 to 30 are filled here, 26 of them, which brings the count to 31.
  for (int32_t i = 5; i < EnemyTypeRows; ++i)
    EXPECT_TRUE(Game->AddEnemyType(1, 0, 7, 2, 0, 0, {2}, {9}));
  EXPECT_EQ(Game->EnemyTypeCount, 31);
  // This is a copy, not a reference, so a refused call that overwrote row 30 would show up below.
  const TEnemyType last = Game->EnemyTypes[30];
  EXPECT_FALSE(Game->AddEnemyType(9, 9, 9, 9, 9, 9, {9}, {9}));
  EXPECT_EQ(Game->EnemyTypeCount, 31);
  EXPECT_EQ(Game->EnemyTypes[30].Mana, last.Mana);
  EXPECT_EQ(Game->EnemyTypes[30].Kind, 1);

  Game->InitEnemyTypes();
  EXPECT_EQ(Game->EnemyTypeCount, 5);
  // 43 values for 41 cells: the last two are dropped, and since value n sits in cell n - 1, cell
  // 40 must hold 41.
  std::initializer_list<int32_t> many = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
                                         16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30,
                                         31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43};
  EXPECT_FALSE(Game->AddEnemyType(0, 0, 3, 1, 0, 0, many, many));
  const TEnemyType& t = Game->EnemyTypes[5];
  EXPECT_EQ(t.ActionCount, 41);
  EXPECT_EQ(t.DurationCount, 41);
  EXPECT_EQ(t.Actions[40], 41);
  EXPECT_EQ(t.Durations[40], 41);
  EXPECT_EQ(Game->EnemyTypeCount, 6);
}

TEST_F(GameWorld, NoManaNoEnemiesButTheDrawIsMadeEveryTick) {
  Game->ManaTotal = 0;
  for (int t = 0; t < 50; ++t) {
    // Assigning the script anew drops the second 0, which is left over whenever no type is drawn.
    Rng->Script = {0, 0};
    Game->SpawnEnemy();
  }
  EXPECT_EQ(Game->Enemies->LastIndex(), 0);
  EXPECT_EQ(Rng->Asked, std::vector<int32_t>(50, 10));
}

// The budget is ten times ManaTotal less the mana on screen, and the second draw's range is the
// number of types that fit. With 496 of 500 used, 4 are left and only the three types costing 3
// qualify; with 495 used, exactly 5 are left and all five do. At 498 nothing fits, so there is no
// second draw.
TEST_F(GameWorld, BudgetDecidesWhichTypesAreEligible) {
  struct {
    int32_t OnScreen;            // mana of the enemies already there
    std::vector<int32_t> Draws;  // what the spawner asks for
    bool Spawns;
  } cases[] = {{496, {10, 3}, true},
               {498, {10}, false},
               {0, {10, 5}, true},
               {495, {10, 5}, true},
               {497, {10, 3}, true}};
  for (const auto& c : cases) {
    Build(640, 480);
    Game->ManaTotal = 50;
    if (c.OnScreen > 0) Enemy(100, 100)->Mana = c.OnScreen;
    Rng->Script = {0, 0};
    Game->SpawnEnemy();
    EXPECT_EQ(Rng->Asked, c.Draws) << c.OnScreen;
    EXPECT_EQ(Game->Enemies->LastIndex(), (c.OnScreen > 0 ? 1 : 0) + (c.Spawns ? 1 : 0))
        << c.OnScreen;
  }
}

// If the dying were skipped, the full 500 would be free and a second draw, of 5, would follow.
TEST_F(GameWorld, DyingEnemiesStillCountAgainstTheBudget) {
  Game->ManaTotal = 50;
  Enemy(100, 100, 0)->Mana = 250;
  Enemy(100, 100, -2)->Mana = 248;  // budget 2: nothing fits
  Rng->Script = {0, 0};
  Game->SpawnEnemy();
  EXPECT_EQ(Rng->Asked, (std::vector<int32_t>{10}));
  EXPECT_EQ(Game->Enemies->LastIndex(), 2);
}

TEST_F(GameWorld, BudgetFourPicksAmongTheThreeCheapTypes) {
  // The draw indexes the list of eligible types, not the table, so pick 0 gives type 2.
  for (int32_t pick = 0; pick < 3; ++pick) {
    Build(640, 480);
    Game->ManaTotal = 50;
    Enemy(100, 100)->Mana = 496;
    Rng->Script = {0, pick};
    Game->SpawnEnemy();
    ASSERT_EQ(Game->Enemies->LastIndex(), 2);
    EXPECT_EQ(Game->Enemies->Get(2)->TypeIndex, 2 + pick);
  }
}

TEST_F(GameWorld, NewEnemyStartsLeftOfTheScreenWithItsTypesFirstBehaviour) {
  struct {
    int32_t Type, Action, Timer, Anim;
  } cases[] = {{0, 2, 1000, 6}, {1, 3, 1000, 6}, {2, 3, 5, 6}, {3, 4, 15, 10}, {4, 5, 15, 10}};
  for (const auto& c : cases) {
    Build(1024, 768);
    Rng->Script = {0, c.Type};
    Game->SpawnEnemy();
    ASSERT_EQ(Game->Enemies->LastIndex(), 1);
    const TShotRec* e = Game->Enemies->Get(1);
    EXPECT_EQ(e->X, -63);
    EXPECT_EQ(e->Y, 368);
    EXPECT_EQ(e->State, 8);
    EXPECT_EQ(e->Action, c.Action);
    EXPECT_EQ(e->Timer, c.Timer);
    EXPECT_EQ(e->TypeIndex, c.Type);
    EXPECT_EQ(e->Mana, c.Type < 2 ? 5 : 3);
    EXPECT_EQ(e->Power, 1);
    EXPECT_EQ(e->Spare4, Game->EnemyTypes[c.Type].Spare4);
    EXPECT_TRUE(ShowsAnim(*Game->Enemies, e, c.Anim)) << c.Type;
  }
}

TEST_F(GameWorld, NewEnemyCopiesEveryFieldOfItsRow) {
  // Clearing the count as well makes the next row added row 0.
  Game->EnemyTypes = {};
  Game->EnemyTypeCount = 0;
  Game->AddEnemyType(0, 0, 0, 1, 0, 0, {2}, {1});  // costs nothing: never spawned
  Game->AddEnemyType(7, 1, 2, 9, 11, 13, {4, 2}, {33, 5});
  // The free row is not among the eligible ones, so the second draw has a range of 1 and its 0
  // means table row 1.
  Rng->Script = {0, 0};
  Game->SpawnEnemy();
  EXPECT_EQ(Rng->Asked, (std::vector<int32_t>{10, 1}));
  ASSERT_EQ(Game->Enemies->LastIndex(), 1);
  const TShotRec* e = Game->Enemies->Get(1);
  EXPECT_EQ(e->Kind, 7);
  EXPECT_EQ(e->SpriteSet, 1);
  EXPECT_TRUE(ShowsAnim(*Game->Enemies, e, 16 + 2 + 8));  // its bank, right, double pace
  EXPECT_EQ(e->Mana, 2);
  EXPECT_EQ(e->Power, 9);
  EXPECT_EQ(e->Spare2, 11);
  EXPECT_EQ(e->Spare4, 13);
  // Action and timer come from the first entry of each list.
  EXPECT_EQ(e->Action, 4);
  EXPECT_EQ(e->Timer, 33);
  EXPECT_EQ(e->TypeIndex, 1);
}

TEST_F(GameWorld, EnemiesKeepComingUntilTheBudgetIsSpent) {
  Game->ManaTotal = 50;
  // A hundred calls spend the budget; the other 300 check that it is never exceeded.
  for (int t = 0; t < 400; ++t) {
    Rng->Script = {0, 0};  // always spawn, always the cheapest eligible first entry
    Game->SpawnEnemy();
  }
  // Type 0 (5 mana) until 500 is spent: 100 enemies, then nothing fits.
  EXPECT_EQ(Game->Enemies->LastIndex(), 100);
  EXPECT_EQ(Game->EnemyMana(), 500);
}

// Ten times INT32_MAX does not fit in 32 bits; wrapped, it would be -10 and no type would be
// eligible. Drawing type 4 needs all five to fit.
TEST_F(GameWorld, HugeManaSettingDoesNotOverflowTheBudget) {
  Game->ManaTotal = INT32_MAX;
  Rng->Script = {0, 4};
  Game->SpawnEnemy();
  ASSERT_EQ(Game->Enemies->LastIndex(), 1);
  EXPECT_EQ(Game->Enemies->Get(1)->TypeIndex, 4);
}
