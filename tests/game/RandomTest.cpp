// The world's random numbers: reproducible, in range, unbiased, replaceable.
#include "game/Random.h"

#include <gtest/gtest.h>

#include <vector>

#include "GameFixture.h"

TEST(RandomTest, SameSeedSameSequenceOtherSeedOther) {
  TStdRandom a(42), b(42), c(43);
  std::vector<int32_t> sa, sb, sc;
  for (int i = 0; i < 1000; ++i) {
    sa.push_back(a.Next(360));
    sb.push_back(b.Next(360));
    sc.push_back(c.Next(360));
  }
  EXPECT_EQ(sa, sb);
  EXPECT_NE(sa, sc);
}

TEST(RandomTest, DrawsStayInRangeAndAreEvenlySpread) {
  TStdRandom r(7);
  // A range of 1 can only give 0, while 1 << 30 and INT32_MAX try the bounds near the top of the
  // 32-bit range.
  for (int32_t n : {1, 2, 3, 10, 20, 360, 1 << 30, INT32_MAX}) {
    for (int i = 0; i < 2000; ++i) {
      const int32_t v = r.Next(n);
      ASSERT_GE(v, 0);
      ASSERT_LT(v, n);
    }
  }
  // 60000 draws over 6 values: each count lies within 5 standard deviations
  // (about 456) of 10000.
  std::vector<int> count(6);
  // The generator goes on after the 16000 draws above, so these counts depend on those loops as
  // well as on the seed.
  for (int i = 0; i < 60000; ++i) ++count[r.Next(6)];
  for (int k = 0; k < 6; ++k) EXPECT_NEAR(count[k], 10000, 460) << k;
}

TEST(RandomTest, WorldDrawsFromItsSourceAndNotForEmptyRanges) {
  TGame game;
  auto rng = std::make_unique<TScriptedRandom>();
  // The game takes ownership below; this plain pointer stays usable only while the game keeps the
  // source.
  TScriptedRandom* r = rng.get();
  r->Script = {2, 0};
  game.SetRandomSource(std::move(rng));
  EXPECT_EQ(game.Random(3), 2);
  EXPECT_EQ(game.Random(0), 0);
  EXPECT_EQ(game.Random(-5), 0);
  EXPECT_EQ(game.Random(1), 0);
  // Ranges of 0 and below give 0 without asking the source, so they do not shift the sequence. A
  // range of 1 does use up a draw.
  EXPECT_EQ(r->Asked, (std::vector<int32_t>{3, 1}));
}

TEST(RandomTest, RandomizeGivesTheSameGameForTheSameSeed) {
  THeadlessServices env;
  auto run = [](uint64_t seed) {
    TGame g;
    OpenWorld(g, std::make_unique<TBitmap>(800, 600), seed);
    std::vector<int32_t> trace;
    for (int t = 0; t < 600; ++t) {
      g.RunFrame({});
      // Y stays below 10000 on this screen, so each pair of coordinates packs into one number
      // without overlap.
      trace.push_back(g.Players->Get(1)->X * 10000 + g.Players->Get(1)->Y);
      trace.push_back(g.Enemies->LastIndex() * 1000 + g.Shots->LastIndex());
    }
    return trace;
  };
  EXPECT_EQ(run(5), run(5));
  EXPECT_NE(run(5), run(6));
}
