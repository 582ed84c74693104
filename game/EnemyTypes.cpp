// The table of enemy types and the spawner that brings enemies in at the left
// edge while their costs fit the mana budget.

#include "game/Game.h"

void TGame::InitEnemyTypes() {
  EnemyTypes = {};
  EnemyTypeCount = 0;
  AddEnemyType(0, 0, 5, 1, 0, 40, {2}, {1000});
  AddEnemyType(0, 0, 5, 1, 0, 20, {3}, {1000});
  AddEnemyType(0, 0, 3, 1, 0, 10, {3, 2, 1}, {5, 5, 5});
  AddEnemyType(0, 0, 3, 1, 0, 10, {4, 3, 2, 1}, {15, 5, 5, 10});
  // Five actions and four durations: the fifth action, when drawn, lasts one
  // update (its duration cell is 0).
  AddEnemyType(0, 0, 3, 1, 0, 10, {5, 4, 3, 2, 1}, {15, 5, 5, 10});
}

bool TGame::AddEnemyType(int32_t Kind, int32_t SpriteSet, int32_t Mana, int32_t Power,
                         int32_t Spare2, int32_t Spare4, std::initializer_list<int32_t> Actions,
                         std::initializer_list<int32_t> Durations) {
  if (EnemyTypeCount < 0 || EnemyTypeCount >= EnemyTypeRows) return false;
  TEnemyType& t = EnemyTypes[EnemyTypeCount];
  t = TEnemyType{};
  t.Index = EnemyTypeCount;
  t.Kind = Kind;
  t.SpriteSet = SpriteSet;
  t.Mana = Mana;
  t.Power = Power;
  t.Spare2 = Spare2;
  t.Spare4 = Spare4;
  bool whole = true;
  for (int32_t a : Actions) {
    if (t.ActionCount == EnemyTypeListCells) {
      whole = false;
      break;
    }
    t.Actions[t.ActionCount++] = a;
  }
  for (int32_t d : Durations) {
    if (t.DurationCount == EnemyTypeListCells) {
      whole = false;
      break;
    }
    t.Durations[t.DurationCount++] = d;
  }
  ++EnemyTypeCount;
  return whole;
}

void TGame::SpawnEnemy() {
  // In 64 bits: a large mana setting must not overflow the budget.
  int64_t budget = int64_t{ManaTotal} * 10;
  for (int32_t i = 1; i <= Enemies->LastIndex(); ++i) budget -= Enemies->Get(i)->Mana;

  int32_t eligible[EnemyTypeRows];
  int32_t count = 0;
  for (int32_t i = 0; i < EnemyTypeCount; ++i)
    if (EnemyTypes[i].Mana > 0 && EnemyTypes[i].Mana <= budget) eligible[count++] = i;

  // The 1-in-10 draw is made on every tick, also when nothing fits.
  if (Random(10) != 0 || count == 0) return;
  const TEnemyType& t = EnemyTypes[eligible[Random(count)]];

  TShotRec* e = Enemies->Add(0, 0, -63, (ScreenH - 32) / 2);
  if (!e) return;
  e->State = 8;
  e->Kind = t.Kind;
  e->SpriteSet = t.SpriteSet;
  e->Mana = t.Mana;
  e->Power = t.Power;
  e->Spare2 = t.Spare2;
  e->Spare4 = t.Spare4;
  e->Action = t.Actions[0];
  e->Timer = t.Durations[0];
  e->TypeIndex = t.Index;
  SetEnemyAnim(e);
  ++Counters.EnemiesSpawned;
}
