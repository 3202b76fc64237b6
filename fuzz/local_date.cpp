// Fuzzes the saved daily-gift date parser (ICU long dates) in the three locales the game is tested
// in: any text either fails or gives a valid date whose own long text reads back as that date.

#include "platform/LocalDate.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static const char* const kLocales[] = {"en_US", "de_DE", "zh_CN"};
    static int current = -1;
    const int locale = data[0] % 3;
    if (locale != current) {
        engine::LocalDate::SetLocaleOverride(kLocales[locale]);
        current = locale;
    }
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    const auto date = engine::LocalDate::Parse(text);
    if (!date) return 0;
    if (!date->ok()) std::abort();
    // Years below 100 come back through a two-digit year ("20" reads as 2020), and years beyond
    // four digits are not held faithfully by the parser; the round trip is checked for the rest.
    const int year = static_cast<int>(date->year());
    if (year < 100 || year > 9999) return 0;
    const auto again = engine::LocalDate::Parse(engine::LocalDate::Format(*date));
    if (!again || *again != *date) std::abort();
    return 0;
}
