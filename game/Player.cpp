// The player character: her creation, the autopilot that walks her about and
// decides when to fire and bomb, and how the six controls move her.
#include <cstdlib>

#include "game/Game.h"

// Runs after RunFrame has put the frame's held flags into Keys. The autopilot only adds flags to
// them, so the steps after it treat both sources alike. WalkPlayer must come before FireShot,
// which aims by the State that the walk leaves behind.
void TGame::UpdatePlayer() {
  TShotRec* p = SpawnPlayer();
  // Out of memory: no player this tick; the next tick tries again.
  if (!p) return;
  if (ManualTicks == 0) RunAutopilot(*p);
  WalkPlayer(*p);
  FireShot(*p);
  ThrowBombs(*p);
  CountDown(*p);
}

// The list counts from 1, so a last index of 0 means it is empty. The second test catches an Add
// that made no record, since Get(1) would then have nothing to give.
TShotRec* TGame::SpawnPlayer() {
  if (Players->LastIndex() == 0) {
    Players->Add(1, 0, ScreenW / 2, ScreenH / 2);
    AutoDX = -1;
    AutoDY = -1;
    AutoState = 0;
    if (Players->LastIndex() == 0) return nullptr;
  }
  return Players->Get(1);
}

void TGame::RunAutopilot(const TShotRec& Player) {
  if (AutoState == 0) {
    // Near an edge she turns back on every walking tick, whatever was drawn.
    if (Player.X <= 68) AutoDX = 1;
    // These limits lie just inside the ones WalkPlayer clamps to (68 against 64, ScreenW - 148
    // against ScreenW - 144), so a player held at the edge is sure to meet them and turn.
    if (Player.Y <= 68) AutoDY = 1;
    if (Player.X >= ScreenW - 148) AutoDX = -1;
    if (Player.Y >= ScreenH - 160) AutoDY = -1;
    if (Random(20) == 0) AutoState = 1;
  } else if (AutoState == 1) {
    // Each draw gives -1, 0 or 1. Both are 0 in one case of nine, and she then stands until a
    // later turn or an edge moves her.
    AutoDX = Random(3) - 1;
    AutoDY = Random(3) - 1;
    AutoState = 0;
  }
  if (AutoDX < 0) Keys[kfLeft] = true;
  if (AutoDX > 0) Keys[kfRight] = true;
  if (AutoDY < 0) Keys[kfUp] = true;
  if (AutoDY > 0) Keys[kfDown] = true;
  if (EnemyInLine() && Random(3) == 0) Keys[kfFire] = true;
  if (EnemyMana() >= 100) Keys[kfBomb] = true;
}

// Opposite keys do not cancel out: the later test wins. Left and right together give mask 3 and VX
// 16.
void TGame::WalkPlayer(TShotRec& Player) {
  int32_t mask = 0;
  Player.VX = 0;
  Player.VY = 0;
  if (Keys[kfLeft]) {
    mask += 1;
    Player.VX = -16;
  }
  if (Keys[kfRight]) {
    mask += 2;
    Player.VX = 16;
  }
  if (Keys[kfUp]) {
    mask += 4;
    Player.VY = -16;
  }
  if (Keys[kfDown]) {
    mask += 8;
    Player.VY = 16;
  }
  // State keeps the last direction while she stands, so FireShot can still aim.
  if (mask == 0) return;
  Player.X += Player.VX;
  Player.Y += Player.VY;
  if (Player.X < 64) Player.X = 64;
  if (Player.Y < 64) Player.Y = 64;
  if (Player.X > ScreenW - 144) Player.X = ScreenW - 144;
  if (Player.Y > ScreenH - 152) Player.Y = ScreenH - 152;
  // Function arguments have no fixed order of evaluation; the speed is drawn first.
  const int32_t speed = Random(8) + 1;
  const int32_t angle = Random(360);
  Effects->AddAngle(1, Player.X + 24, Player.Y + 48, speed, angle);
  Players->Move();
  // Down, up, right, left is also the order in FireShot, so on a diagonal she faces the way she
  // shoots.
  if (mask != Player.State) {
    if (Keys[kfDown])
      Players->SetAnim(&Player, 8);
    else if (Keys[kfUp])
      Players->SetAnim(&Player, 7);
    else if (Keys[kfRight])
      Players->SetAnim(&Player, 6);
    else
      Players->SetAnim(&Player, 5);
  }
  Player.State = mask;
}

void TGame::FireShot(TShotRec& Player) {
  if (!Keys[kfFire] || Player.Timer != 0) return;
  // By the first set bit of State: down, up, right, left.
  struct TShotWay {
    int32_t Bit, Anim, VX, VY;
  };
  static constexpr TShotWay Ways[] = {{8, 4, 0, 32}, {4, 3, 0, -32}, {2, 2, 32, 0}, {1, 1, -32, 0}};
  TShotRec* shot = nullptr;
  // State 9, down and left, matches bit 8 first and gives one shot straight down.
  for (const TShotWay& w : Ways) {
    if ((Player.State & w.Bit) == 0) continue;
    shot = Shots->AddVector(w.Anim, Player.X - 4, Player.Y, w.VX, w.VY);
    break;
  }
  // CountDown takes this to 5 in the same tick, so a held key fires every sixth tick.
  Player.Timer = 6;
  if (shot) {
    shot->Power = 1;
    shot->Kind = 1;
    ++Counters.ShotsFired;
  }
}

void TGame::ThrowBombs(const TShotRec& Player) {
  if (!Keys[kfBomb] || BombWait != 0) return;
  // Set before the enemies are counted, so a throw at an empty field also costs the wait.
  BombWait = 200;
  const int32_t n = Enemies->LastIndex();
  if (n == 0) return;
  for (int32_t i = 0; i <= 9; ++i) {
    // The ten bombs go round the list: with three enemies the targets are 1, 2, 3, 1 and so on,
    // the first getting four.
    TShotRec* target = Enemies->Get(i % n + 1);
    TShotRec* bomb =
        Shots->AddAimed(6, Player.X, Player.Y, target->X + 32, target->Y + 24, -4 * (i + 6));
    if (bomb) {
      bomb->MoveMode = 2;
      bomb->Target = target;
      bomb->Power = 1;
      bomb->Kind = 3;
      ++Counters.BombsThrown;
    }
  }
}

void TGame::CountDown(TShotRec& Player) {
  if (Player.Timer > 0) --Player.Timer;
  if (BombWait > 0) --BombWait;
  if (ManualTicks > 0) --ManualTicks;
}

// Looks only along the autopilot's direction, the vertical part first. Going up from X 300, an
// enemy above at X 309 counts and one at 310 does not.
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

// Fallen enemies count until they are swept, as they do in SpawnEnemy's budget.
int32_t TGame::EnemyMana() {
  int32_t total = 0;
  for (int32_t i = 1; i <= Enemies->LastIndex(); ++i) total += Enemies->Get(i)->Mana;
  return total;
}
