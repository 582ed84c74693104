// Integer arithmetic as the engine's rules state it: 32-bit wrapping sums and products, and
// rounding half to even.
#pragma once

#include <cmath>
#include <cstdint>

namespace ShotArith {

inline int32_t Add32(int32_t A, int32_t B) {
  return static_cast<int32_t>(static_cast<uint32_t>(A) + static_cast<uint32_t>(B));
}
inline int32_t Sub32(int32_t A, int32_t B) {
  return static_cast<int32_t>(static_cast<uint32_t>(A) - static_cast<uint32_t>(B));
}
inline int32_t Mul32(int32_t A, int32_t B) {
  return static_cast<int32_t>(static_cast<uint32_t>(A) * static_cast<uint32_t>(B));
}

// Nearest integer, a half to the even neighbour (the default rounding mode); saturates
// outside the 64-bit range.
inline int64_t Round64(double V) {
  if (!(V == V)) return 0;
  if (V >= 9.2e18) return INT64_MAX;
  if (V <= -9.2e18) return INT64_MIN;
  return static_cast<int64_t>(std::nearbyint(V));
}

// The same, saturating to Integer.
inline int32_t Round(double V) {
  int64_t r = Round64(V);
  if (r > INT32_MAX) return INT32_MAX;
  if (r < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(r);
}

}  // namespace ShotArith
