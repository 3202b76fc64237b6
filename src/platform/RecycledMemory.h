#pragma once
// Memory for the small things a frame of play makes and drops again: scene objects, their
// components and coroutine frames. Blocks are kept on free lists by size (64-byte classes up to
// 4 KiB) when released and handed out again, so building an object tree of sizes seen before
// does not touch the heap. Larger blocks come from and go back to the heap directly. Each thread
// keeps its own lists; a block may be released on another thread than the one that took it.

#include <cstddef>

namespace engine {

class RecycledMemory {
public:
    /// A block of at least `size` bytes, aligned for any standard type.
    static void* Take(std::size_t size);
    /// Gives back a block that Take returned for the same `size`.
    static void Give(void* block, std::size_t size) noexcept;
};

} // namespace engine
