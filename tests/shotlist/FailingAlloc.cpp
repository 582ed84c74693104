// Replaces the nothrow operator new of this test program; the memory still comes from the
// plain operator new, so the plain delete matches it (also under AddressSanitizer).
#include "FailingAlloc.h"

#include <cstddef>
#include <new>

int FailNothrowAllocs = 0;

void* operator new(std::size_t Size, const std::nothrow_t&) noexcept {
  if (FailNothrowAllocs > 0) {
    --FailNothrowAllocs;
    return nullptr;
  }
  try {
    return ::operator new(Size);
  } catch (...) {
    return nullptr;
  }
}
