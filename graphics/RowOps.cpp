// Block copy with streaming stores for blocks larger than the cache.
#include "graphics/RowOps.h"

#include <cstring>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace RowOps {

namespace {
// Above this a copy is assumed not to fit the last-level cache alongside its source, and
// streaming stores win; below it they lose (the next reader finds the data in cache).
constexpr size_t StreamBytes = size_t{16} << 20;
}  // namespace

void Copy(uint32_t* Dest, const uint32_t* Source, size_t Count) {
  if (Count == 0) return;
#if defined(__SSE2__)
  if (Count * sizeof(uint32_t) >= StreamBytes) {
    while (Count > 0 && (reinterpret_cast<uintptr_t>(Dest) & 15) != 0) {
      *Dest++ = *Source++;
      --Count;
    }
    size_t blocks = Count / 16;
    auto* d = reinterpret_cast<__m128i*>(Dest);
    auto* s = reinterpret_cast<const __m128i*>(Source);
    for (size_t i = 0; i < blocks; ++i) {
      __m128i a = _mm_loadu_si128(s + 0);
      __m128i b = _mm_loadu_si128(s + 1);
      __m128i c = _mm_loadu_si128(s + 2);
      __m128i e = _mm_loadu_si128(s + 3);
      _mm_stream_si128(d + 0, a);
      _mm_stream_si128(d + 1, b);
      _mm_stream_si128(d + 2, c);
      _mm_stream_si128(d + 3, e);
      d += 4;
      s += 4;
    }
    _mm_sfence();
    size_t done = blocks * 16;
    std::memcpy(Dest + done, Source + done, (Count - done) * sizeof(uint32_t));
    return;
  }
#endif
  std::memcpy(Dest, Source, Count * sizeof(uint32_t));
}

}  // namespace RowOps
