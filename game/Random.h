// The game's random numbers: one source per world, Random(N) uniform on
// 0 .. N-1, the same sequence for a seed on every platform and library.
#pragma once

#include <cstdint>
#include <random>

class TRandomSource {
 public:
  virtual ~TRandomSource() = default;
  // A uniform draw from 0 .. N-1 (N > 0).
  virtual int32_t Next(int32_t N) = 0;
};

// A 64-bit Mersenne Twister with rejection sampling. The standard fixes the
// engine's output for a seed exactly; the standard distributions are not
// fixed, so the bounded draw is our own.
class TStdRandom : public TRandomSource {
 public:
  explicit TStdRandom(uint64_t Seed = 0) : Engine(Seed) {}
  int32_t Next(int32_t N) override;

 private:
  std::mt19937_64 Engine;
};
