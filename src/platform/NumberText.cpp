#include "platform/NumberText.h"

#include <locale.h>
#include <stdlib.h>

#include <cmath>
#include <limits>
#include <string>

namespace engine {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// True when `text` starts with `word` (lower case), in any case.
bool StartsWithWord(std::string_view text, std::string_view word) {
    if (text.size() < word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != word[i]) return false;
    }
    return true;
}

enum class Shape { Invalid, Decimal, Infinity, NaN };

// What `text` (its sign already taken off) spells; for a decimal, whether a digit is not zero.
Shape ShapeOf(std::string_view text, bool& nonZeroDigit) {
    nonZeroDigit = false;
    if (text.size() == 3 && StartsWithWord(text, "inf")) return Shape::Infinity;
    if (text.size() == 8 && StartsWithWord(text, "infinity")) return Shape::Infinity;
    if (StartsWithWord(text, "nan")) {
        std::string_view rest = text.substr(3);
        if (rest.empty()) return Shape::NaN;
        if (rest.front() != '(' || rest.back() != ')') return Shape::Invalid;
        for (char c : rest.substr(1, rest.size() - 2))
            if (!(IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'))
                return Shape::Invalid;
        return Shape::NaN;
    }
    std::size_t i = 0, digits = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i, ++digits)
        nonZeroDigit |= text[i] != '0';
    if (i < text.size() && text[i] == '.')
        for (++i; i < text.size() && IsDigit(text[i]); ++i, ++digits)
            nonZeroDigit |= text[i] != '0';
    if (digits == 0) return Shape::Invalid;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        std::size_t exponentDigits = 0;
        for (; i < text.size() && IsDigit(text[i]); ++i)
            ++exponentDigits;
        if (exponentDigits == 0) return Shape::Invalid;
    }
    return i == text.size() ? Shape::Decimal : Shape::Invalid;
}

// The "C" locale, made once: its decimal point is '.', whatever the process's locale says.
locale_t CLocale() {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

float ConvertDecimal(const char* text, char** end, float) {
    return strtof_l(text, end, CLocale());
}
double ConvertDecimal(const char* text, char** end, double) {
    return strtod_l(text, end, CLocale());
}

template <typename T> std::optional<T> Parse(std::string_view text) {
    const bool negative = !text.empty() && text.front() == '-';
    bool nonZeroDigit = false;
    const Shape shape = ShapeOf(negative ? text.substr(1) : text, nonZeroDigit);
    switch (shape) {
    case Shape::Invalid:
        return std::nullopt;
    case Shape::Infinity:
        return negative ? -std::numeric_limits<T>::infinity() : std::numeric_limits<T>::infinity();
    case Shape::NaN: // a plain quiet NaN: no payload from the characters in brackets
        return negative ? -std::numeric_limits<T>::quiet_NaN() : std::numeric_limits<T>::quiet_NaN();
    case Shape::Decimal:
        break;
    }
    // The C library's conversion rounds exactly; the checked shape leaves it nothing to guess
    // (no blanks, no hexadecimal, no text after the number). Its range report is not used, as it
    // differs between libraries for results in the subnormal range.
    const std::string copy(text);
    char* end = nullptr;
    const T value = ConvertDecimal(copy.c_str(), &end, T{});
    if (end != copy.c_str() + copy.size()) return std::nullopt; // never with a "C" locale
    if (std::isinf(value)) return std::nullopt;
    if (value == 0 && nonZeroDigit) return std::nullopt;
    return value;
}

} // namespace

std::optional<float> NumberText::ParseFloat(std::string_view text) {
    return Parse<float>(text);
}

std::optional<double> NumberText::ParseDouble(std::string_view text) {
    return Parse<double>(text);
}

} // namespace engine
