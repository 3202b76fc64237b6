/*
 * Routes the replaced operator new forms through two helpers that call Note() and then take memory
 * from malloc or aligned_alloc. Note() returns at once unless counting is on, so allocations
 * outside a Start()/Stop() pair cost one atomic load. The first counted allocation also fills the
 * plain globals that First() and PrintFirstStack() read, and these keep their values after Stop()
 * until the next Start().
 */
#include "AllocationCounter.h"

#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<bool> gCounting{false};
std::atomic<long long> gAllocations{0};
bool gKeepStack = false;
std::size_t gFirstSize = 0;
void* gFirstStack[48];
int gFirstDepth = 0;

void Note(std::size_t size) {
    if (!gCounting.load(std::memory_order_relaxed)) return;
    // fetch_add returns the old count, so only the allocation that moves it from 0 to 1 goes on to
    // be recorded; the third one gets 2 and returns here.
    if (gAllocations.fetch_add(1, std::memory_order_relaxed) != 0) return;
    gFirstSize = size;
    if (!gKeepStack) return;
    // backtrace() must not allocate here: Start() called it once before counting began, which
    // loads what it needs. Counting is off meanwhile in case it does all the same.
    gCounting.store(false, std::memory_order_relaxed);
    gFirstDepth = backtrace(gFirstStack, 48);
    gCounting.store(true, std::memory_order_relaxed);
}

void* Allocate(std::size_t size) {
    Note(size);
    // malloc(0) may return null, which would look like a failure here, so a zero size asks for one
    // byte.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

void* AllocateAligned(std::size_t size, std::align_val_t align) {
    Note(size);
    // With alignment 16, a size of 20 becomes (20 + 15) / 16 * 16 = 32, and a size of 0 counts as
    // 1 and becomes 16.
    const auto a = static_cast<std::size_t>(align);
    // aligned_alloc wants a size that is a multiple of the alignment.
    const std::size_t rounded = ((size ? size : 1) + a - 1) / a * a;
    if (void* p = std::aligned_alloc(a, rounded)) return p;
    throw std::bad_alloc();
}

} // namespace

namespace alloc_count {

void Start(bool keepStack) {
    gKeepStack = keepStack;
    if (keepStack) {
        void* warm[4];
        backtrace(warm, 4);
    }
    gFirstSize = 0;
    gFirstDepth = 0;
    gAllocations.store(0, std::memory_order_relaxed);
    // Switched on last, so the warm-up and the resets above are finished before anything is
    // counted.
    gCounting.store(true, std::memory_order_relaxed);
}

long long Stop() {
    gCounting.store(false, std::memory_order_relaxed);
    return gAllocations.load(std::memory_order_relaxed);
}

long long Count() {
    return gAllocations.load(std::memory_order_relaxed);
}

// The stack pointer refers to the static buffer, not a copy: a later Start(true) can overwrite
// what it shows.
FirstAllocation First() {
    return {gFirstSize, gFirstStack, gFirstDepth};
}

void PrintFirstStack() {
    // Writes straight to the descriptor; backtrace_symbols() would allocate its result with
    // malloc.
    if (gFirstDepth > 0) backtrace_symbols_fd(gFirstStack, gFirstDepth, STDERR_FILENO);
}

} // namespace alloc_count

void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
}
// A failed allocation comes back as null, yet it is still counted, because Note() runs before
// malloc.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new(std::size_t size, std::align_val_t a) {
    return AllocateAligned(size, a);
}
void* operator new[](std::size_t size, std::align_val_t a) {
    return AllocateAligned(size, a);
}
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    try {
        return AllocateAligned(size, a);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    try {
        return AllocateAligned(size, a);
    } catch (...) {
        return nullptr;
    }
}
// free() accepts memory from both malloc and aligned_alloc, so the delete forms need neither size
// nor alignment.
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
