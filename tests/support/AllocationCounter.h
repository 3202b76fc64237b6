#pragma once
// Counts the heap allocations of the whole process: linking this replaces every global
// allocation function (operator new and delete in all their forms), so whatever allocates
// through them, the standard library included, is seen. Counting is off until Start(); while it
// is on, the first allocation's size and (when asked for) its call stack are kept, so that a
// test can say where a frame allocated. Main thread only; the count itself is atomic, so an
// allocation on another thread is counted too.

#include <cstddef>

namespace alloc_count {

/// Resets the count and counts every allocation from now on. With `keepStack` the call stack of
/// the first allocation is kept as well.
void Start(bool keepStack = false);
/// Stops counting and returns the allocations since Start().
long long Stop();
/// Allocations counted since the last Start().
long long Count();

/// The first allocation since the last Start(): its size and call stack (depth 0 when no stack
/// was asked for or nothing was allocated).
struct FirstAllocation {
    std::size_t size = 0;
    void* const* stack = nullptr;
    int depth = 0;
};
FirstAllocation First();
/// Prints the first allocation's call stack to standard error (nothing when none was kept).
void PrintFirstStack();

} // namespace alloc_count
