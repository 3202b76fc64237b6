#pragma once
// The process's resident memory as the kernel reports it in /proc/self/status, for long runs
// that watch their own footprint.

#include <cstdint>
#include <optional>

namespace app {

struct ResidentMemory {
    std::int64_t rssKb = 0;  ///< resident now (VmRSS), KiB
    std::int64_t peakKb = 0; ///< highest resident so far (VmHWM), KiB

    /// This process's figures, or nothing where /proc is not there or lacks them.
    static std::optional<ResidentMemory> ReadSelf();
};

} // namespace app
