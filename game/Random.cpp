// Unbiased bounded draws from the world's engine.
#include "game/Random.h"

int32_t TStdRandom::Next(int32_t N) {
  if (N <= 1) {
    Engine();  // a draw from 0..0 still uses up one number
    return 0;
  }
  const uint64_t n = static_cast<uint64_t>(N);
  // The largest multiple of n that the engine can produce: values at or above
  // it would favour the small results, so they are drawn again.
  const uint64_t limit = UINT64_MAX - (UINT64_MAX % n + 1) % n;
  uint64_t x;
  do {
    x = Engine();
  } while (x > limit);
  return static_cast<int32_t>(x % n);
}
