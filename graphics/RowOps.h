// Row loops of the raster operations: plain loops over contiguous words, written for the
// vectoriser. Callers clip first; nothing here checks bounds.
#pragma once

#include <cstddef>
#include <cstdint>

#include "graphics/Graphics.h"

namespace RowOps {

// Copies Count words; large blocks go out with streaming stores where the CPU has them, so
// that a frame larger than the cache does not first evict it.
void Copy(uint32_t* Dest, const uint32_t* Source, size_t Count);

inline void And(uint32_t* __restrict Dest, const uint32_t* __restrict Source, size_t Count) {
#pragma omp simd
  for (size_t i = 0; i < Count; ++i) Dest[i] &= Source[i];
}

inline void Or(uint32_t* __restrict Dest, const uint32_t* __restrict Source, size_t Count) {
#pragma omp simd
  for (size_t i = 0; i < Count; ++i) Dest[i] |= Source[i];
}

inline void Xor(uint32_t* __restrict Dest, const uint32_t* __restrict Source, size_t Count) {
#pragma omp simd
  for (size_t i = 0; i < Count; ++i) Dest[i] ^= Source[i];
}

inline void Fill(uint32_t* __restrict Dest, uint32_t Value, size_t Count) {
#pragma omp simd
  for (size_t i = 0; i < Count; ++i) Dest[i] = Value;
}

inline void AndOr(uint32_t* __restrict Dest, const uint32_t* __restrict Mask,
                  const uint32_t* __restrict Image, size_t Count) {
#pragma omp simd
  for (size_t i = 0; i < Count; ++i) Dest[i] = (Dest[i] & Mask[i]) | Image[i];
}

// One row by Mode; Dest and Source do not overlap.
inline void Combine(TCopyMode Mode, uint32_t* Dest, const uint32_t* Source, size_t Count) {
  switch (Mode) {
    case SRCAND:
      And(Dest, Source, Count);
      break;
    case SRCPAINT:
      Or(Dest, Source, Count);
      break;
    case SRCINVERT:
      Xor(Dest, Source, Count);
      break;
    default:
      Copy(Dest, Source, Count);
      break;
  }
}

}  // namespace RowOps
