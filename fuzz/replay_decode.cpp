// Fuzzes the replay file reader: any bytes are either refused with a reason or decode to a
// recording whose encoding is exactly those bytes (the layout has one way to write each
// recording). Each input is tried as it is and, so that mutations reach the body's checks
// rather than stopping at the checksum, once more with its header's length and CRC made right.

#include "replay/Crc32.h"
#include "replay/Recording.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {
void Check(std::string_view bytes) {
    replay::Recording r;
    const replay::Recording::Decoded d = replay::Recording::Decode(bytes, r);
    if (!d.ok()) {
        if (d.error.empty()) std::abort();
        return;
    }
    if (r.Encode() != bytes) std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    Check(bytes);
    if (size >= 24) {
        std::string fixed(bytes);
        const std::uint64_t length = size - 24;
        for (int i = 0; i < 8; ++i)
            fixed[12 + i] = static_cast<char>(length >> (8 * i));
        const std::uint32_t crc = replay::Crc32::Of(std::string_view(fixed).substr(24));
        for (int i = 0; i < 4; ++i)
            fixed[20 + i] = static_cast<char>(crc >> (8 * i));
        Check(fixed);
    }
    return 0;
}
