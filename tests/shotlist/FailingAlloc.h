// Lets a test make the engine's nothrow allocations fail.
#pragma once

// While positive, each nothrow allocation fails and counts it down.
extern int FailNothrowAllocs;
