// Enemy behaviour: the course around the rim of the screen, the behaviour
// draws that change an enemy's pace, dying, and the choice of animation.
#include "game/Game.h"

int32_t EnemyHeading(int32_t State) {
  // 8 enters from the left; 0-3 circle clockwise, 4, 7, 6, 5 anticlockwise.
  static constexpr int32_t Headings[9] = {3, 2, 4, 1, 4, 1, 3, 2, 2};
  return State >= 0 && State <= 8 ? Headings[State] : 0;
}

int32_t EnemyStepSize(int32_t Action) {
  switch (Action) {
    case 0:
    case 1:
      return 0;
    case 2:
      return 4;
    case 3:
      return 8;
    case 4:
      return 16;
    case 5:
      return 32;
    default:
      return 64;
  }
}

void TGame::UpdateEnemies() {
  SpawnEnemy();
  // From the end, so that an enemy spawned this tick is treated first.
  for (int32_t i = Enemies->LastIndex(); i >= 1; --i) UpdateEnemy(Enemies->Get(i));
  Enemies->Move();
}

void TGame::UpdateEnemy(TShotRec* Enemy) {
  if (!Enemy) return;
  TShotRec& e = *Enemy;
  if (e.Power <= 0) {
    if (--e.Timer <= 0) e.Alive = false;
    return;
  }
  if (--e.Timer <= 0 && e.TypeIndex >= 0 && e.TypeIndex < EnemyTypeRows) {
    const TEnemyType& t = EnemyTypes[e.TypeIndex];
    const int32_t k = Random(t.ActionCount);
    e.Action = t.Actions[k];
    e.Timer = t.Durations[k];
  }
  StepEnemy(Enemy, EnemyHeading(e.State), EnemyStepSize(e.Action));

  // The corners of the course: where a state's heading reaches its edge, the
  // enemy stands on that edge and takes the next state. 3 and 5 have no
  // corner; they walk on until they have left at the left.
  const int32_t right = ScreenW - 48, bottom = ScreenH - 64;
  enum TEdge : uint8_t { edZero, edRight, edBottom };
  struct TCorner {
    int32_t State;
    TEdge Edge;
    int32_t Next;  // -1: round the screen either way, by a draw of 0 or 4
  };
  static constexpr TCorner Corners[] = {
      {8, edZero, -1},  {0, edZero, 1},  {1, edRight, 2}, {2, edBottom, 3},
      {4, edBottom, 7}, {7, edRight, 6}, {6, edZero, 5},
  };
  for (const TCorner& c : Corners) {
    if (c.State != e.State) continue;
    const int32_t heading = EnemyHeading(e.State);
    int32_t& pos = (heading == 1 || heading == 2) ? e.X : e.Y;
    const bool forward = heading == 2 || heading == 4;
    const int32_t edge = c.Edge == edRight ? right : c.Edge == edBottom ? bottom : 0;
    if (forward ? pos >= edge : pos <= edge) {
      pos = edge;
      e.State = c.Next >= 0 ? c.Next : Random(2) * 4;
      SetEnemyAnim(Enemy);
    }
    break;
  }

  if (e.X < -64 || e.Y < 0 || e.X > right || e.Y > bottom) e.Alive = false;
}

void TGame::StepEnemy(TShotRec* Enemy, int32_t Heading, int32_t Distance) {
  if (!Enemy) return;
  switch (Heading) {
    case 1:
      Enemy->X -= Distance;
      break;
    case 2:
      Enemy->X += Distance;
      break;
    case 3:
      Enemy->Y -= Distance;
      break;
    case 4:
      Enemy->Y += Distance;
      break;
    default:
      break;
  }
}

void TGame::SetEnemyAnim(TShotRec* Enemy) {
  if (!Enemy) return;
  const int32_t base = Enemy->SpriteSet * 16;
  int32_t anim;
  if (Enemy->Power <= 0) {
    anim = base + 14;
  } else {
    int32_t pace = 0;
    if (Enemy->Action == 2 || Enemy->Action == 3)
      pace = 4;
    else if (Enemy->Action == 4 || Enemy->Action == 5)
      pace = 8;
    anim = base + EnemyHeading(Enemy->State) + pace;
  }
  // A bank past the list's chains would index outside them: show the
  // placeholder of animation 0 instead.
  if (anim < 0 || anim >= TShotList::ChainCount) anim = 0;
  Enemies->SetAnim(Enemy, anim);
}
