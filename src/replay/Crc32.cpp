/*
 * Computes a byte-wise, table-driven CRC-32 whose 256-entry table is built at compile time.
 */
#include "replay/Crc32.h"

#include <array>

namespace replay {

namespace {
constexpr std::array<std::uint32_t, 256> MakeTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int k = 0; k < 8; ++k)
            c = (c & 1u) ? 0xedb88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}
constexpr std::array<std::uint32_t, 256> kTable = MakeTable();
} // namespace

std::uint32_t Crc32::Of(std::string_view bytes) {
    // Starting from all ones makes leading zero bytes count; no bytes at all give 0.
    std::uint32_t c = 0xffffffffu;
    for (const char ch : bytes)
        c = kTable[(c ^ static_cast<unsigned char>(ch)) & 0xffu] ^ (c >> 8);
    return c ^ 0xffffffffu;
}

} // namespace replay
