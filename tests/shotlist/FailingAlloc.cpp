// Replaces the allocation functions of single objects in this test program: the plain and
// nothrow operator new take their memory from malloc, counted, and every operator delete
// that may free it gives it back to free. (Arrays and over-aligned objects keep the
// library's own functions, which pair among themselves, also under AddressSanitizer.)
#include "FailingAlloc.h"

#include <cstddef>
#include <cstdlib>
#include <new>

int FailNothrowAllocs = 0;
int FailPlainAllocAt = 0;
int64_t LiveAllocs = 0;

void* operator new(std::size_t Size) {
  if (FailPlainAllocAt > 0 && --FailPlainAllocAt == 0) throw std::bad_alloc();
  void* p = std::malloc(Size == 0 ? 1 : Size);
  if (p == nullptr) throw std::bad_alloc();
  ++LiveAllocs;
  return p;
}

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

void operator delete(void* P) noexcept {
  if (P == nullptr) return;
  --LiveAllocs;
  std::free(P);
}

void operator delete(void* P, std::size_t) noexcept {
  ::operator delete(P);
}

void operator delete(void* P, const std::nothrow_t&) noexcept {
  ::operator delete(P);
}
