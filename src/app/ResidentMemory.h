#pragma once
// The process's resident memory as the kernel reports it in /proc/self/status, for long runs
// that watch their own footprint, and the heap's free pages handed back to the kernel.

#include <cstdint>
#include <optional>

namespace app {

struct ResidentMemory {
    std::int64_t rssKb = 0;  ///< resident now (VmRSS), KiB
    std::int64_t peakKb = 0; ///< highest resident so far (VmHWM), KiB

    /// This process's figures, or nothing where /proc is not there or lacks them.
    static std::optional<ResidentMemory> ReadSelf();

    /// Gives the whole free pages inside the heap back to the kernel. glibc's malloc returns
    /// only the free top of its heap by itself; a page freed below a block still in use stays
    /// resident, so a process that keeps making and freeing buffers of changing sizes (the
    /// window's renderer and GL driver) slowly grows by the holes. False where the C library
    /// has no such call (the memory is then left as the allocator keeps it).
    static bool ReturnFreeHeap();
};

} // namespace app
