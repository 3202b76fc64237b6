/*
 * Builds a local time from separate fields or from text: Parse checks the layout and reads the
 * digits, then leaves the range checks to At.
 */
#include "platform/ClockFixed.h"

namespace engine {

namespace {

// Reads exactly `width` decimal digits at `pos`.
bool Digits(std::string_view text, std::size_t pos, std::size_t width, int& out) {
    if (pos + width > text.size()) return false;
    out = 0;
    for (std::size_t i = pos; i < pos + width; ++i) {
        char c = text[i];
        // Signs and spaces fail here too, so a field such as "-1" or " 7" is refused.
        if (c < '0' || c > '9') return false;
        out = out * 10 + (c - '0');
    }
    return true;
}

} // namespace

std::optional<LocalDateTime> ClockFixed::At(int year, unsigned month, unsigned day, int hour, int minute,
                                            int second) {
    using namespace std::chrono;
    year_month_day date{std::chrono::year{year}, std::chrono::month{month}, std::chrono::day{day}};
    // ok() knows month lengths and leap years: 2023-02-29 gives nullopt, 2024-02-29 passes.
    if (!date.ok() || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        return std::nullopt;
    return MidnightOf(date) + hours{hour} + minutes{minute} + seconds{second};
}

std::optional<LocalDateTime> ClockFixed::Parse(std::string_view text) {
    // YYYY-MM-DDTHH:MM:SS, 19 characters.
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
        text[16] != ':')
        return std::nullopt;
    // These can start unset because || stops at the first failed field, so At only sees values
    // that Digits has written.
    int y, mo, d, h, mi, s;
    if (!Digits(text, 0, 4, y) || !Digits(text, 5, 2, mo) || !Digits(text, 8, 2, d) ||
        !Digits(text, 11, 2, h) || !Digits(text, 14, 2, mi) || !Digits(text, 17, 2, s))
        return std::nullopt;
    return At(y, static_cast<unsigned>(mo), static_cast<unsigned>(d), h, mi, s);
}

} // namespace engine
