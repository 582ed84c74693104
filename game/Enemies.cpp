// Enemy behaviour: the course around the rim of the screen, the behaviour
// draws that change an enemy's pace, dying, and the choice of animation.
#include "game/Game.h"

int32_t EnemyHeading(int32_t State) {
  // 8 enters from the left; 0-3 circle clockwise, 4, 7, 6, 5 anticlockwise.
  static constexpr int32_t kHeading[9] = {3, 2, 4, 1, 4, 1, 3, 2, 2};
  return State >= 0 && State <= 8 ? kHeading[State] : 0;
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

  const int32_t right = ScreenW - 48, bottom = ScreenH - 64;
  bool turned = true;
  switch (e.State) {
    case 8:
      if (e.X >= 0) {
        e.X = 0;
        e.State = Random(2) * 4;
      } else
        turned = false;
      break;
    case 0:
      if (e.Y <= 0) {
        e.Y = 0;
        e.State = 1;
      } else
        turned = false;
      break;
    case 1:
      if (e.X >= right) {
        e.X = right;
        e.State = 2;
      } else
        turned = false;
      break;
    case 2:
      if (e.Y >= bottom) {
        e.Y = bottom;
        e.State = 3;
      } else
        turned = false;
      break;
    case 4:
      if (e.Y >= bottom) {
        e.Y = bottom;
        e.State = 7;
      } else
        turned = false;
      break;
    case 7:
      if (e.X >= right) {
        e.X = right;
        e.State = 6;
      } else
        turned = false;
      break;
    case 6:
      if (e.Y <= 0) {
        e.Y = 0;
        e.State = 5;
      } else
        turned = false;
      break;
    default:  // 3 and 5 walk on until they have left at the left
      turned = false;
      break;
  }
  if (turned) SetEnemyAnim(Enemy);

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
