// The enemy type table: what each kind of enemy costs, how much it takes to
// fell it, its sprite bank and its list of behaviours with their durations.
#pragma once

#include <array>
#include <cstdint>

constexpr int32_t EnemyTypeRows = 31;
constexpr int32_t EnemyTypeListCells = 41;

struct TEnemyType {
  int32_t Index = 0;
  int32_t Kind = 0;
  int32_t SpriteSet = 0;
  int32_t Mana = 0;
  int32_t Power = 0;
  int32_t Spare2 = 0;
  int32_t Spare4 = 0;
  std::array<int32_t, EnemyTypeListCells> Actions{};
  int32_t ActionCount = 0;
  std::array<int32_t, EnemyTypeListCells> Durations{};
  int32_t DurationCount = 0;
};
