#include "persistence/PrefsText.h"

#include <charconv>
#include <cmath>
#include <system_error>

#include "platform/NumberText.h"

namespace {

// The blanks a saved number may carry around it: space and the ASCII control blanks.
std::string_view TrimBlanks(std::string_view text) {
    constexpr std::string_view blanks = " \t\n\v\f\r";
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    const std::size_t last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

// The number parsers take "-" but not "+": drop one "+" unless another sign follows.
bool DropPlus(std::string_view& text) {
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && (text.front() == '+' || text.front() == '-')) return false;
    }
    return !text.empty();
}

} // namespace

std::string PrefsText::FormatInt(std::int32_t value) {
    char buffer[16];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::optional<std::int32_t> PrefsText::ParseInt(std::string_view text) {
    text = TrimBlanks(text);
    if (!DropPlus(text)) return std::nullopt;
    std::int32_t value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return std::nullopt;
    return value;
}

std::string PrefsText::FormatFloat(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    if (value == 0.0f) return "0"; // also for -0, which is not a negative value
    // The shortest general form with 7 significant digits: exponent form exactly when the rounded
    // exponent is below -4 or at least 7, trailing zeros dropped, exponent with sign and two digits.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 7);
    std::string text(buffer, result.ptr);
    const std::size_t e = text.find('e');
    if (e != std::string::npos) text[e] = 'E';
    return text;
}

std::optional<float> PrefsText::ParseFloat(std::string_view text) {
    text = TrimBlanks(text);
    if (!DropPlus(text)) return std::nullopt;
    return engine::NumberText::ParseFloat(text);
}
