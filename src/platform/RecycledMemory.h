#pragma once
// Memory for the small things a frame of play makes and drops again: scene objects, their
// components and coroutine frames. Blocks are kept on free lists by size (64-byte classes up to
// 4 KiB) when released and handed out again, so building an object tree of sizes seen before
// does not touch the heap. Larger blocks come from and go back to the heap directly. Each thread
// keeps its own lists; a block may be released on another thread than the one that took it.

#include <cstddef>
#include <new>

namespace engine {

class RecycledMemory {
public:
    /// A block of at least `size` bytes, aligned for any standard type.
    static void* Take(std::size_t size);
    /// Gives back a block that Take returned for the same `size`.
    static void Give(void* block, std::size_t size) noexcept;
};

/// A standard allocator over RecycledMemory, for the small lists every object keeps (its
/// components, its children, its colliders): a list's storage is reused from a list of the same
/// size that went before.
template <class T> class RecycledAllocator {
public:
    using value_type = T;
    RecycledAllocator() noexcept = default;
    template <class U> RecycledAllocator(const RecycledAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) {
        if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
        return static_cast<T*>(RecycledMemory::Take(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept { RecycledMemory::Give(p, n * sizeof(T)); }

    template <class U> bool operator==(const RecycledAllocator<U>&) const noexcept { return true; }
};

} // namespace engine
