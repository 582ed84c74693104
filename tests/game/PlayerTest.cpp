// The player: creation, the autopilot's edge rules and turns, movement and
// clamping, shots, bombs, cooldowns and the line-of-fire test.
#include <gtest/gtest.h>

#include <cmath>

#include "GameFixture.h"

namespace {
// The four directions are numbered like the bits of State: key k sets bit 1 << k, so Right with Up
// gives 2 + 4 = 6.
constexpr int Left = 0, Right = 1, Up = 2, Down = 3, Fire = 4, Bomb = 5;
}

class PlayerWorld : public GameWorld {
 protected:
  // A tick of UpdatePlayer alone with these flags held under manual control.
  void Manual(std::initializer_list<int> Held) {
    // Refilled on each call, so a loop of hundreds of calls never runs out of manual ticks and
    // lets the autopilot press keys of its own.
    Game->ManualTicks = 100;
    Game->Keys = {};
    for (int k : Held) Game->Keys[k] = true;
    Game->UpdatePlayer();
  }
};

// With no direction key ever held, State is 0 and has no bit from which to take a shot direction.
// The cooldown starts all the same, so the press is spent.
TEST_F(PlayerWorld, FireBeforeTheFirstStepSpawnsNoShotButSetsTheCooldown) {
  TShotRec* p = Player(300, 200);
  Manual({Fire});
  EXPECT_EQ(Game->Shots->LastIndex(), 0);
  EXPECT_EQ(p->Timer, 5);  // 6, less this tick's countdown
}

TEST_F(PlayerWorld, ShotDirectionFollowsTheFirstSetBitOfState) {
  // State is tested from the high bit down: 12 = 8 + 4 fires down, 6 = 4 + 2 fires up and 3 = 2 +
  // 1 fires right. Holding Fire alone leaves State as it was set here, so a standing player shoots
  // the way she last walked.
  struct {
    int32_t State, Anim, VX, VY;
  } cases[] = {{8, 4, 0, 32}, {12, 4, 0, 32}, {4, 3, 0, -32}, {6, 3, 0, -32},
               {2, 2, 32, 0}, {3, 2, 32, 0},  {1, 1, -32, 0}};
  for (const auto& c : cases) {
    // A new world for each case clears the cooldown and makes the shot item 1 again. Records of
    // the world before must not be used after this.
    Build(640, 480);
    TShotRec* p = Player(300, 200);
    p->State = c.State;
    Manual({Fire});
    ASSERT_EQ(Game->Shots->LastIndex(), 1) << c.State;
    const TShotRec* s = Game->Shots->Get(1);
    EXPECT_TRUE(ShowsAnim(*Game->Shots, s, c.Anim)) << c.State;
    EXPECT_EQ(s->X, 296);
    EXPECT_EQ(s->Y, 200);
    EXPECT_EQ(s->VX, c.VX);
    EXPECT_EQ(s->VY, c.VY);
    EXPECT_EQ(s->Power, 1);
    EXPECT_EQ(s->Kind, 1);
  }
}

TEST_F(PlayerWorld, ShotAndBombsLeaveFromWhereThisTicksStepTookHer) {
  // She has never walked: only the step of this same tick gives the shot a direction.
  TShotRec* p = Player(300, 200);
  TShotRec* e = Enemy(500, 300);
  Manual({Left, Fire, Bomb});
  EXPECT_EQ(p->X, 284);
  // One shot and ten bombs. The shot is added first, so it is item 1 and the bombs are items 2 to
  // 11; the step of 16 from 300 to 284 comes before both.
  ASSERT_EQ(Game->Shots->LastIndex(), 11);
  const TShotRec* s = Game->Shots->Get(1);
  EXPECT_EQ(s->X, 284 - 4);
  EXPECT_EQ(s->Y, 200);
  EXPECT_EQ(s->VX, -32);
  EXPECT_EQ(s->VY, 0);
  const TShotRec* bomb = Game->Shots->Get(2);
  EXPECT_EQ(bomb->X, 284);
  EXPECT_EQ(bomb->Y, 200);
  EXPECT_EQ(bomb->Target, e);
}

TEST_F(PlayerWorld, ShotsComeSixTicksApartAtTheFastest) {
  TShotRec* p = Player(300, 200);
  // Without a direction Fire would only start the cooldown, and no shot would be there to count.
  p->State = 2;
  std::vector<int> fired;
  for (int t = 0; t < 20; ++t) {
    const int32_t before = Game->Shots->LastIndex();
    Manual({Fire});
    if (Game->Shots->LastIndex() > before) fired.push_back(t);
  }
  // A shot sets Timer to 6 and the same tick counts it down to 5. It reaches 0 at the end of tick
  // 5, so tick 6 is the first that can fire again.
  EXPECT_EQ(fired, (std::vector<int>{0, 6, 12, 18}));
}

TEST_F(PlayerWorld, ClampedAtTheEdgeSheStillTurnsSparksAndSteps) {
  TShotRec* p = Player(64, 200);
  Manual({Left});
  EXPECT_EQ(p->X, 64);
  EXPECT_EQ(p->State, 1);
  EXPECT_TRUE(ShowsAnim(*Game->Players, p, 5));
  EXPECT_EQ(Game->Effects->LastIndex(), 1);
  // X and Y are her top left corner. The spark starts at the middle of her 48 pixel width and
  // three quarters of the way down her 64 pixel height.
  EXPECT_EQ(Game->Effects->Get(1)->X, 64 + 24);
  EXPECT_EQ(Game->Effects->Get(1)->Y, 200 + 48);
  EXPECT_EQ(Rng->Asked, (std::vector<int32_t>{8, 360}));  // speed first, then angle
  // Move ran once more on the next step: her frame counter advanced.
  Manual({Left});
  EXPECT_EQ(p->FrameTick, 1);
}

TEST_F(PlayerWorld, ClampsToTheMarginOnEverySide) {
  // A step is 16 pixels on each axis, cut off at the margin: 70 - 16 = 54 becomes 64, and 490 + 16
  // = 506 becomes 496 = 640 - 144. The last case stays clear of the margins and shows the full
  // step.
  struct {
    int32_t X, Y;
    std::initializer_list<int> Keys;
    int32_t WantX, WantY;
  } cases[] = {{70, 70, {Left, Up}, 64, 64},
               {640 - 150, 480 - 160, {Right, Down}, 640 - 144, 480 - 152},
               {300, 200, {Right, Down}, 316, 216}};
  for (const auto& c : cases) {
    Build(640, 480);
    TShotRec* p = Player(c.X, c.Y);
    Manual(c.Keys);
    EXPECT_EQ(p->X, c.WantX);
    EXPECT_EQ(p->Y, c.WantY);
  }
}

// Both bits are kept in State, but the step and the animation follow Right alone. Adding Up then
// changes the mask from 3 to 7, and with it the animation.
TEST_F(PlayerWorld, LeftAndRightTogetherGoRight) {
  TShotRec* p = Player(300, 200);
  Manual({Left, Right});
  EXPECT_EQ(p->State, 3);
  EXPECT_EQ(p->X, 316);
  EXPECT_TRUE(ShowsAnim(*Game->Players, p, 6));
  Manual({Left, Right, Up});
  EXPECT_TRUE(ShowsAnim(*Game->Players, p, 7));
  // The same mask again does not restart her walk.
  const int32_t tick = p->FrameTick;
  Manual({Left, Right, Up});
  EXPECT_EQ(p->FrameTick, tick + 1);
}

TEST_F(PlayerWorld, WalkingAnimationDownBeforeUpBeforeRightBeforeLeft) {
  // The same order of bits as for shots, with animations 5 to 8 standing for left, right, up and
  // down. Down, Left and Right together make mask 11, which still shows 8.
  struct {
    std::initializer_list<int> Keys;
    int32_t Anim;
  } cases[] = {{{Up, Down}, 8},  {{Down, Left, Right}, 8},
               {{Up, Right}, 7}, {{Up, Left}, 7},
               {{Right}, 6},     {{Left}, 5}};
  for (const auto& c : cases) {
    Build(640, 480);
    TShotRec* p = Player(300, 200);
    Manual(c.Keys);
    EXPECT_TRUE(ShowsAnim(*Game->Players, p, c.Anim)) << c.Anim << " mask " << p->State;
  }
}

TEST_F(PlayerWorld, TurnThatDrawsZeroBothWaysLeavesHerStanding) {
  TShotRec* p = Player(300, 200);
  // AutoState 1 means a turn is due. Each axis takes a draw from 0 to 2 less 1, so a draw of 1
  // gives no movement on that axis.
  Game->AutoState = 1;
  Rng->Script = {1, 1};                             // AutoDX 0, AutoDY 0
  for (int i = 0; i < 5; ++i) Enemy(300, 100 + i);  // in line above, worth 25
  Game->UpdatePlayer();
  EXPECT_EQ(Rng->Asked, (std::vector<int32_t>{3, 3}));  // the turn; no edge rules, no fire draw
  EXPECT_EQ(p->X, 300);
  EXPECT_EQ(p->Y, 200);
  EXPECT_EQ(p->FrameTick, 0);
  EXPECT_EQ(Game->Effects->LastIndex(), 0);
  EXPECT_EQ(Game->Shots->LastIndex(), 0);
  // Standing, she still bombs once the enemies are worth 100.
  for (int i = 0; i < 15; ++i) Enemy(500, 300);
  Rng->Asked.clear();
  Game->UpdatePlayer();
  // The draw of 20 shows that the turn was used up and AutoState is 0 again. Twenty enemies at 5
  // each reach 100, and throwing the bombs draws no random numbers.
  EXPECT_EQ(Rng->Asked, (std::vector<int32_t>{20}));
  EXPECT_EQ(Game->Shots->LastIndex(), 10);
}

TEST_F(PlayerWorld, EdgeRulesTurnHerBackWhileWalking) {
  // The limits are inclusive: at 68 she turns back, at 69 she does not. The rules look at her
  // position before the step, since a step left from 69 ends at 64 and AutoDX still stays -1.
  struct {
    int32_t X, Y, DX, DY;
  } cases[] = {{68, 200, 1, -1},         {69, 200, -1, -1},        {300, 68, -1, 1},
               {640 - 148, 200, -1, -1}, {300, 480 - 160, -1, -1}, {60, 60, 1, 1}};
  for (const auto& c : cases) {
    Build(640, 480);
    Player(c.X, c.Y);
    // She starts out heading for the edge under test, so a rule that failed to act would leave the
    // wrong sign behind.
    Game->AutoDX = -1;
    Game->AutoDY = -1;
    if (c.X >= 400) Game->AutoDX = 1;
    if (c.Y >= 300) Game->AutoDY = 1;
    Game->UpdatePlayer();
    EXPECT_EQ(Game->AutoDX, c.DX) << c.X << "," << c.Y;
    EXPECT_EQ(Game->AutoDY, c.DY) << c.X << "," << c.Y;
  }
}

TEST_F(PlayerWorld, OnAScreenNarrowerThanTheMarginsTheLaterEdgeRuleWins) {
  // 200 x 220: X = 60 is both <= 68 and >= W - 148, Y = 64 both <= 68 and >= H - 160.
  Build(200, 220);
  Player(60, 64);
  // Both directions start at 1, which is also what the left and top rules set. Only the right and
  // bottom rules can turn them to -1, so these must run last.
  Game->AutoDX = 1;
  Game->AutoDY = 1;
  Game->UpdatePlayer();
  EXPECT_EQ(Game->AutoDX, -1);
  EXPECT_EQ(Game->AutoDY, -1);
}

TEST_F(PlayerWorld, TurnDrawChoosesNewDirectionsOnTheNextAutopilotTick) {
  Player(300, 200);
  // A draw of 0 out of 20 only sets AutoState. The directions themselves are drawn on the
  // following tick, where 2 and 0 less 1 give 1 and -1.
  Rng->Script = {0};  // decide to turn
  Game->UpdatePlayer();
  EXPECT_EQ(Game->AutoState, 1);
  Rng->Script = {2, 0};  // right, up
  Rng->Asked.clear();
  Game->Keys = {};  // the frame loop would have cleared them
  Game->UpdatePlayer();
  EXPECT_EQ(Game->AutoDX, 1);
  EXPECT_EQ(Game->AutoDY, -1);
  EXPECT_EQ(Game->AutoState, 0);
  EXPECT_EQ(Game->Players->Get(1)->State, 2 + 4);
}

TEST_F(PlayerWorld, BombThresholdIsAHundredMana) {
  for (int32_t mana : {99, 100}) {
    Build(640, 480);
    Player(300, 200);
    TShotRec* e = Enemy(500, 300);
    e->Mana = mana;
    Game->UpdatePlayer();
    EXPECT_EQ(Game->Shots->LastIndex(), mana >= 100 ? 10 : 0) << mana;
    // The volley sets the wait to 200 and the same tick takes one off. At 99 nothing is thrown and
    // no wait begins.
    EXPECT_EQ(Game->BombWait, mana >= 100 ? 199 : 0);
  }
}

TEST_F(PlayerWorld, TenBombsCycleThroughTheEnemiesAndFlyAwayFirst) {
  TShotRec* p = Player(300, 200);
  TShotRec* a = Enemy(500, 300);
  TShotRec* b = Enemy(100, 300);
  Manual({Bomb});
  ASSERT_EQ(Game->Shots->LastIndex(), 10);
  for (int32_t i = 0; i < 10; ++i) {
    const TShotRec* bomb = Game->Shots->Get(i + 1);
    // Targets are dealt out in list order, starting over after the last enemy: even bombs go to
    // the first, odd ones to the second.
    const TShotRec* target = i % 2 == 0 ? a : b;
    EXPECT_EQ(bomb->Target, target) << i;
    EXPECT_EQ(bomb->MoveMode, 2);
    EXPECT_EQ(bomb->Kind, 3);
    EXPECT_EQ(bomb->Power, 1);
    EXPECT_TRUE(ShowsAnim(*Game->Shots, bomb, 6));
    EXPECT_EQ(bomb->X, p->X);
    // Away from the target's centre at about 4 (i + 6) pixels a tick.
    const double dx = target->X + 32 - p->X, dy = target->Y + 24 - p->Y;
    // A negative dot product of velocity and direction to the target means the bomb is moving away
    // from it. The speeds run from 24 for the first bomb to 60 for the tenth.
    EXPECT_LT(bomb->VX * dx + bomb->VY * dy, 0) << i;
    EXPECT_NEAR(std::hypot(bomb->VX, bomb->VY), 4.0 * (i + 6), 1.0) << i;
  }
  // The next volley waits 200 ticks.
  for (int t = 1; t < 200; ++t) {
    Manual({Bomb});
    ASSERT_EQ(Game->Shots->LastIndex(), 10) << t;
  }
  // The wait stood at 199 after the first volley and reached 0 at the end of tick 199, so this is
  // tick 200 and the first that can throw.
  Manual({Bomb});
  EXPECT_EQ(Game->Shots->LastIndex(), 20);
}

// The wait does not depend on a bomb having been thrown: a press with nobody to aim at also costs
// the full 200 ticks.
TEST_F(PlayerWorld, BombWithoutEnemiesThrowsNothingButStillWaits) {
  Player(300, 200);
  Manual({Bomb});
  EXPECT_EQ(Game->Shots->LastIndex(), 0);
  EXPECT_EQ(Game->BombWait, 199);
}

TEST_F(PlayerWorld, EnemyInLineByDirection) {
  // Seen from (300, 200), an enemy is in line when it lies strictly ahead and at most 9 pixels to
  // either side: 309 counts, 310 does not. On a diagonal the vertical direction decides, and
  // standing still nothing is in line. Power 0 rules an enemy out, but a negative Power does not.
  struct {
    int32_t DX, DY, EX, EY, Power;
    bool InLine;
  } cases[] = {
      {0, -1, 309, 100, 1, true},  {0, -1, 310, 100, 1, false}, {0, -1, 300, 200, 1, false},
      {0, 1, 291, 300, 1, true},   {0, 1, 300, 100, 1, false},  {-1, 0, 100, 209, 1, true},
      {-1, 0, 400, 200, 1, false}, {1, 0, 400, 191, 1, true},   {1, 0, 400, 190, 1, false},
      {1, 0, 200, 200, 1, false},  {0, 0, 400, 200, 1, false},  {1, 0, 400, 200, 0, false},
      {1, 0, 400, 200, -1, true},  {1, -1, 400, 200, 1, false}, {1, -1, 300, 100, 1, true},
  };
  for (const auto& c : cases) {
    Build(640, 480);
    Player(300, 200);
    Game->AutoDX = c.DX;
    Game->AutoDY = c.DY;
    Enemy(c.EX, c.EY, c.Power);
    EXPECT_EQ(Game->EnemyInLine(), c.InLine)
        << c.DX << "," << c.DY << " " << c.EX << "," << c.EY << " p" << c.Power;
  }
  Build(640, 480);
  Player(300, 200);
  EXPECT_FALSE(Game->EnemyInLine());
}

TEST_F(PlayerWorld, AutopilotFiresOnlyWithTheOneInThreeDraw) {
  for (int32_t draw : {0, 1}) {
    Build(640, 480);
    TShotRec* p = Player(300, 200);
    p->State = 4;
    Enemy(300, 50);  // above her, she walks up-left
    // The 19 answers the turn draw, so she keeps her direction; the second number answers the draw
    // for firing, where only 0 shoots. The single enemy is worth far less than 100, so no bombs
    // get into the count of shots.
    Rng->Script = {19, draw};
    Game->UpdatePlayer();
    EXPECT_EQ(Rng->Asked[1], 3);
    EXPECT_EQ(Game->Shots->LastIndex(), draw == 0 ? 1 : 0);
  }
}

TEST_F(PlayerWorld, EnemyManaCountsDyingEnemies) {
  EXPECT_EQ(Game->EnemyMana(), 0);
  Enemy(10, 10)->Mana = 5;
  // The third argument is Power. At -2 the enemy still adds its 3 to the sum.
  Enemy(10, 10, -2)->Mana = 3;
  EXPECT_EQ(Game->EnemyMana(), 8);
}

TEST_F(PlayerWorld, ManualTicksAtOneLetsTheAutopilotRunInTheSameFrame) {
  Player(300, 200);
  Game->ManualTicks = 1;
  Frame();
  // A draw of 20 is the autopilot's turn decision, which a manual tick does not make. The
  // countdown from 1 to 0 therefore has to come before the choice between keys and autopilot.
  EXPECT_EQ(Rng->Asked.front(), 20);
  EXPECT_EQ(Game->ManualTicks, 0);
}
