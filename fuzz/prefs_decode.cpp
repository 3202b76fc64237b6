// Fuzzes the saved-record decoder (Base64, DES-CBC, PKCS#7, UTF-16LE) with arbitrary stored values,
// and the encoder with arbitrary texts: whatever decodes must store back to the same text, and
// whatever is stored must decode.

#include "persistence/PrefsCodec.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {
// Any non-weak key: the code paths do not depend on the build's settings.
const PrefsCodec::Block kKey = {0x5B, 0x13, 0xC4, 0x7A, 0x29, 0xE6, 0x80, 0x3D};
const PrefsCodec::Block kIv = {0x71, 0x0E, 0xA9, 0x52, 0xD6, 0x34, 0x8F, 0xC2};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const PrefsCodec codec(kKey, kIv);
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    std::string text;
    if (codec.Decrypt(input, text)) {
        std::string again;
        if (!codec.Decrypt(codec.Encrypt(text), again) || again != text) std::abort();
    }

    const std::string stored = codec.Encrypt(input);
    std::string back;
    if (!codec.Decrypt(stored, back)) std::abort();
    // Invalid UTF-8 became U+FFFD once; storing the result again changes nothing.
    if (codec.Encrypt(back) != stored) std::abort();
    return 0;
}
