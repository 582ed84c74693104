// A long run of the saver's frames at 1920 x 1080 with the default settings
// and nothing held, drawing included: the lists and the records held stay
// bounded (and, under the sanitizers, no finding). PG_SOAK_TICKS sets the length; the full million
// ticks is the soak program in bench/.
#include <gtest/gtest.h>

#include <cstdlib>

#include "backends/headless/Headless.h"
#include "game/Game.h"

TEST(GameSoakTest, LongRunStaysBounded) {
  int64_t ticks = 50000;
#if defined(__SANITIZE_ADDRESS__)
  ticks = 30000;
#endif
  if (const char* env = std::getenv("PG_SOAK_TICKS")) ticks = std::atoll(env);
  THeadlessServices env;
  TGame g;
  ASSERT_TRUE(OpenWorld(g, std::make_unique<TBitmap>(1920, 1080), 20261222));
  const int64_t heldBefore = ShotRecsHeld();
  int32_t peak[4] = {};
  int64_t peakHeld = 0;
  for (int64_t t = 0; t < ticks; ++t) {
    g.RunFrame({});
    const TShotList* lists[4] = {g.Players.get(), g.Enemies.get(), g.Shots.get(), g.Effects.get()};
    for (int k = 0; k < 4; ++k) peak[k] = std::max(peak[k], lists[k]->LastIndex());
    peakHeld = std::max(peakHeld, ShotRecsHeld() - heldBefore);
  }
  std::printf("%lld ticks: peak records players %d, enemies %d, shots %d, effects %d; held %lld\n",
              static_cast<long long>(ticks), peak[0], peak[1], peak[2], peak[3],
              static_cast<long long>(peakHeld));
  std::printf("spawned %lld, fallen %lld, shots %lld, bombs %lld, hits %lld\n",
              static_cast<long long>(g.Counters.EnemiesSpawned),
              static_cast<long long>(g.Counters.EnemiesFallen),
              static_cast<long long>(g.Counters.ShotsFired),
              static_cast<long long>(g.Counters.BombsThrown),
              static_cast<long long>(g.Counters.Hits));
  EXPECT_EQ(peak[0], 1);
  // Every enemy costs at least 3 of the 500 mana.
  EXPECT_LE(peak[1], 500 / 3);
  // A spark lives 10 steps and one comes per tick at most.
  EXPECT_LE(peak[3], 11);
  // Shots: ten bombs per 200 ticks, a shot per 6 ticks, blasts of 8 ticks.
  EXPECT_LT(peak[2], 400);
  EXPECT_LT(peakHeld, 1000);
  EXPECT_GT(g.Counters.EnemiesSpawned, ticks / 100);
  EXPECT_GT(g.Counters.Hits, 0);
}
