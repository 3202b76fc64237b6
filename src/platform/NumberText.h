#pragma once
// Decimal numbers read from text the same way on every compiler, standard library and locale:
// the whole text in decimal or exponent form with a point as separator (one leading "-", no "+",
// no blanks, no hexadecimal), or "inf", "infinity", "nan", "nan(chars)" in any case; rounded to
// the nearest value.

#include <optional>
#include <string_view>

namespace engine {

class NumberText {
public:
    /// The whole of `text` as a float; nullopt when it is not such a number, when the value is
    /// beyond the float range, or when non-zero digits round to zero.
    static std::optional<float> ParseFloat(std::string_view text);
    /// The same for a double.
    static std::optional<double> ParseDouble(std::string_view text);
};

} // namespace engine
