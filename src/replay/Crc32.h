#pragma once
// CRC-32 (the IEEE polynomial of zip and PNG) over a run of bytes: the replay file's check that
// its body reached the disk and came back whole.

#include <cstdint>
#include <string_view>

namespace replay {

class Crc32 {
public:
    /// The CRC-32 of `bytes`.
    static std::uint32_t Of(std::string_view bytes);
};

} // namespace replay
