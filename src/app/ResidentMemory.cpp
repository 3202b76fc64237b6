/*
 * Picks two figures out of the kernel's status text for this process, and apart from that asks
 * glibc's allocator to trim its heap. The two functions share no state.
 */
#include "app/ResidentMemory.h"

#include <fstream>
#include <sstream>
#include <string>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace app {

std::optional<ResidentMemory> ResidentMemory::ReadSelf() {
    std::ifstream in("/proc/self/status");
    if (!in) return std::nullopt;
    ResidentMemory m;
    bool rss = false, peak = false;
    std::string line;
    while (std::getline(in, line)) {
        // Lines read "VmRSS:\t   12345 kB".
        const auto colon = line.find(':');
        if (colon == std::string::npos) continue;
        const std::string key = line.substr(0, colon);
        if (key != "VmRSS" && key != "VmHWM") continue;
        std::istringstream value(line.substr(colon + 1));
        std::int64_t kb = 0;
        std::string unit;
        // A figure counts only as a number followed by kB, so "12345 kB" gives 12345. A line that
        // fails this is passed over and leaves its flag false.
        if (!(value >> kb >> unit) || unit != "kB") continue;
        if (key == "VmRSS") {
            m.rssKb = kb;
            rss = true;
        } else {
            m.peakKb = kb;
            peak = true;
        }
    }
    // Both or neither: a lone figure would leave the other at 0, which reads like a measurement.
    if (!rss || !peak) return std::nullopt;
    return m;
}

bool ResidentMemory::ReturnFreeHeap() {
#if defined(__GLIBC__)
    // Keeps no pad at the top: the next allocation that needs more takes it again.
    malloc_trim(0);
    return true;
#else
    return false;
#endif
}

} // namespace app
