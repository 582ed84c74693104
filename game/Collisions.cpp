// Shots against enemies: plain shots and bombs make blasts, blasts take hit
// points, and a fallen enemy leaves a blast of its own, so that clustered
// enemies can fall in a chain.
#include "game/Game.h"

void TGame::CollideShots() {
  // Blasts added during the pass lie beyond n and wait for the next tick.
  const int32_t n = Shots->LastIndex();
  for (int32_t i = n; i >= 1; --i) {
    TShotRec* s = Shots->Get(i);
    if (!s) continue;
    for (int32_t j = Enemies->LastIndex(); j >= 1; --j) {
      TShotRec* e = Enemies->Get(j);
      if (!e) continue;
      if (!(e->X - s->X < s->Width && s->X - e->X < e->Width && e->Y - s->Y < s->Height &&
            s->Y - e->Y < e->Height))
        continue;
      if (s->Power <= 0 || e->Power <= 0) continue;
      switch (s->Kind) {
        case 1:
          s->Power = 0;
          SpawnBlast(e);
          ++Counters.Hits;
          break;
        case 2:
          e->Power -= s->Power;
          if (e->Power <= 0) {
            SetEnemyAnim(e);
            e->Timer = 16;
            SpawnBlast(e);
            ++Counters.EnemiesFallen;
          }
          s->Power = 0;
          break;
        case 3: {
          TShotRec* b = Shots->AddVector(5, e->X, e->Y, 0, 0);
          s->Power = 0;
          s->Alive = false;
          if (b) {
            b->Power = 3;
            b->Kind = 2;
          }
          ++Counters.Hits;
          break;
        }
        default:
          break;
      }
    }
  }
}

void TGame::SpawnBlast(TShotRec* Enemy) {
  const int32_t vx = Random(3) - 1;
  const int32_t vy = Random(3) - 1;
  TShotRec* b = Shots->AddVector(5, Enemy->X, Enemy->Y, vx, vy);
  if (b) {
    b->Power = 1;
    b->Kind = 2;
  }
}
