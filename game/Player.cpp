// The player character: her creation, the autopilot that walks her about and
// decides when to fire and bomb, and how the six controls move her.
#include <cstdlib>

#include "game/Game.h"

namespace {

constexpr int32_t kLeft = 0, kRight = 1, kUp = 2, kDown = 3, kFire = 4, kBomb = 5;

}  // namespace

void TGame::UpdatePlayer() {
  if (Players->LastIndex() == 0) {
    Players->Add(1, 0, ScreenW / 2, ScreenH / 2);
    AutoDX = -1;
    AutoDY = -1;
    AutoState = 0;
    // Out of memory: no player this tick; the next tick tries again.
    if (Players->LastIndex() == 0) return;
  }
  TShotRec* p = Players->Get(1);

  if (ManualTicks == 0) {
    if (AutoState == 0) {
      // Near an edge she turns back on every walking tick, whatever was drawn.
      if (p->X <= 68) AutoDX = 1;
      if (p->Y <= 68) AutoDY = 1;
      if (p->X >= ScreenW - 148) AutoDX = -1;
      if (p->Y >= ScreenH - 160) AutoDY = -1;
      if (Random(20) == 0) AutoState = 1;
    } else if (AutoState == 1) {
      AutoDX = Random(3) - 1;
      AutoDY = Random(3) - 1;
      AutoState = 0;
    }
    if (AutoDX < 0) Keys[kLeft] = true;
    if (AutoDX > 0) Keys[kRight] = true;
    if (AutoDY < 0) Keys[kUp] = true;
    if (AutoDY > 0) Keys[kDown] = true;
    if (EnemyInLine() && Random(3) == 0) Keys[kFire] = true;
    if (EnemyMana() >= 100) Keys[kBomb] = true;
  }

  int32_t mask = 0;
  p->VX = 0;
  p->VY = 0;
  if (Keys[kLeft]) {
    mask += 1;
    p->VX = -16;
  }
  if (Keys[kRight]) {
    mask += 2;
    p->VX = 16;
  }
  if (Keys[kUp]) {
    mask += 4;
    p->VY = -16;
  }
  if (Keys[kDown]) {
    mask += 8;
    p->VY = 16;
  }
  if (mask > 0) {
    p->X += p->VX;
    p->Y += p->VY;
    if (p->X < 64) p->X = 64;
    if (p->Y < 64) p->Y = 64;
    if (p->X > ScreenW - 144) p->X = ScreenW - 144;
    if (p->Y > ScreenH - 152) p->Y = ScreenH - 152;
    // Function arguments have no fixed order of evaluation; the speed is drawn first.
    const int32_t speed = Random(8) + 1;
    const int32_t angle = Random(360);
    Effects->AddAngle(1, p->X + 24, p->Y + 48, speed, angle);
    Players->Move();
    if (mask != p->State) {
      if (Keys[kDown])
        Players->SetAnim(p, 8);
      else if (Keys[kUp])
        Players->SetAnim(p, 7);
      else if (Keys[kRight])
        Players->SetAnim(p, 6);
      else
        Players->SetAnim(p, 5);
    }
    p->State = mask;
  }

  if (Keys[kFire] && p->Timer == 0) {
    TShotRec* shot = nullptr;
    if (p->State & 8)
      shot = Shots->AddVector(4, p->X - 4, p->Y, 0, 32);
    else if (p->State & 4)
      shot = Shots->AddVector(3, p->X - 4, p->Y, 0, -32);
    else if (p->State & 2)
      shot = Shots->AddVector(2, p->X - 4, p->Y, 32, 0);
    else if (p->State & 1)
      shot = Shots->AddVector(1, p->X - 4, p->Y, -32, 0);
    p->Timer = 6;
    if (shot) {
      shot->Power = 1;
      shot->Kind = 1;
      ++Counters.ShotsFired;
    }
  }

  if (Keys[kBomb] && BombWait == 0) {
    BombWait = 200;
    const int32_t n = Enemies->LastIndex();
    if (n > 0) {
      for (int32_t i = 0; i <= 9; ++i) {
        TShotRec* target = Enemies->Get(i % n + 1);
        TShotRec* bomb =
            Shots->AddAimed(6, p->X, p->Y, target->X + 32, target->Y + 24, -4 * (i + 6));
        if (bomb) {
          bomb->MoveMode = 2;
          bomb->Target = target;
          bomb->Power = 1;
          bomb->Kind = 3;
          ++Counters.BombsThrown;
        }
      }
    }
  }

  if (p->Timer > 0) --p->Timer;
  if (BombWait > 0) --BombWait;
  if (ManualTicks > 0) --ManualTicks;
}

bool TGame::EnemyInLine() {
  if (Players->LastIndex() == 0) return false;
  const TShotRec* p = Players->Get(1);
  for (int32_t i = 1; i <= Enemies->LastIndex(); ++i) {
    const TShotRec* e = Enemies->Get(i);
    if (e->Power == 0) continue;
    bool inLine = false;
    if (AutoDY < 0)
      inLine = p->Y > e->Y && std::abs(p->X - e->X) < 10;
    else if (AutoDY > 0)
      inLine = p->Y < e->Y && std::abs(p->X - e->X) < 10;
    else if (AutoDX < 0)
      inLine = p->X > e->X && std::abs(p->Y - e->Y) < 10;
    else if (AutoDX > 0)
      inLine = p->X < e->X && std::abs(p->Y - e->Y) < 10;
    if (inLine) return true;
  }
  return false;
}

int32_t TGame::EnemyMana() {
  int32_t total = 0;
  for (int32_t i = 1; i <= Enemies->LastIndex(); ++i) total += Enemies->Get(i)->Mana;
  return total;
}
