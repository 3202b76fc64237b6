#pragma once
// Numbers as saved texts: integers in plain decimal, floats in a locale-independent general form
// (at most 7 significant digits, exponent form "1.234568E+07" only below 0.0001 or from 1e7 up).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class PrefsText {
public:
    /// Decimal digits, a leading "-" for negative values.
    static std::string FormatInt(std::int32_t value);
    /// A decimal integer with optional surrounding blanks and one leading sign; nullopt when the
    /// text is not such a number or does not fit 32 bits.
    static std::optional<std::int32_t> ParseInt(std::string_view text);

    /// The general form above; "NaN", "Infinity" and "-Infinity" for the special values.
    static std::string FormatFloat(float value);
    /// A decimal or exponent float with a point as separator, optional surrounding blanks and a
    /// leading sign; nullopt when it is not such a number or lies outside the float range.
    static std::optional<float> ParseFloat(std::string_view text);
};
