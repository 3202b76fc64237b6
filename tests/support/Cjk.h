#pragma once
// Whether a UTF-8 text holds Chinese: a CJK ideograph or CJK punctuation and full-width form
// (U+3000..U+9FFF, U+F900..U+FAFF, U+FF00..U+FFEF).

#include <cstddef>
#include <string_view>

namespace testing_support {

inline bool HasCjk(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b < 0x80) {
            ++i;
            continue;
        }
        const std::size_t n = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
        char32_t cp = b & (n == 4 ? 0x07u : n == 3 ? 0x0Fu : 0x1Fu);
        for (std::size_t k = 1; k < n && i + k < text.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3Fu);
        if ((cp >= 0x3000 && cp <= 0x9FFF) || (cp >= 0xF900 && cp <= 0xFAFF) ||
            (cp >= 0xFF00 && cp <= 0xFFEF))
            return true;
        i += n;
    }
    return false;
}

} // namespace testing_support
