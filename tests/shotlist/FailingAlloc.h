// Lets a test make the engine's allocations fail, and count what is still allocated.
#pragma once

#include <cstdint>

// While positive, each nothrow allocation fails and counts it down.
extern int FailNothrowAllocs;
// While positive, each plain allocation counts it down, and the one that brings it to 0
// throws std::bad_alloc: 1 fails the next plain allocation, 2 the one after.
extern int FailPlainAllocAt;
// Plain and nothrow allocations of single objects not yet freed, over the whole program.
extern int64_t LiveAllocs;
