// Fuzzes the value-text parsers: any text either fails or gives a number whose written text reads
// back as that number; any float's written text reads back within its 7 significant digits.

#include "persistence/PrefsText.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {
void CheckFloatRoundTrip(float value) {
    const auto back = PrefsText::ParseFloat(PrefsText::FormatFloat(value));
    if (!back) std::abort();
    if (std::isnan(value)) {
        if (!std::isnan(*back)) std::abort();
        return;
    }
    if (std::isinf(value) || value == 0.0f) {
        if (*back != value) std::abort();
        return;
    }
    // Seven significant digits: half a unit of the seventh digit (5e-7 relative at most), the float
    // rounding of the parse (6e-8), plus the spacing of subnormals.
    if (std::fabs(*back - value) > std::fabs(value) * 6e-7f + 1.5e-45f) std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    if (const auto i = PrefsText::ParseInt(text)) {
        if (PrefsText::ParseInt(PrefsText::FormatInt(*i)) != *i) std::abort();
    }
    if (const auto f = PrefsText::ParseFloat(text)) CheckFloatRoundTrip(*f);

    if (size >= 4) {
        float bits = 0.0f;
        std::memcpy(&bits, data, sizeof bits);
        CheckFloatRoundTrip(bits);
        std::int32_t whole = 0;
        std::memcpy(&whole, data, sizeof whole);
        if (PrefsText::ParseInt(PrefsText::FormatInt(whole)) != whole) std::abort();
    }
    return 0;
}
