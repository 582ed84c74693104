// Helpers of the graphics tests: a bitmap's pixels as one list, and random pixels.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "graphics/Graphics.h"

// Every pixel of B, row by row.
inline std::vector<uint32_t> Snapshot(const TBitmap& B) {
  std::vector<uint32_t> v;
  for (int32_t y = 0; y < B.Height(); ++y)
    v.insert(v.end(), B.ScanLine(y), B.ScanLine(y) + B.Width());
  return v;
}

// Each pixel of B a random colour, its top byte 0 as the bitmaps keep it.
inline void FillRandom(TBitmap& B, std::mt19937& Rng) {
  for (int32_t y = 0; y < B.Height(); ++y)
    for (int32_t x = 0; x < B.Width(); ++x) B.ScanLine(y)[x] = Rng() & 0xFFFFFF;
}
