#include "platform/CommandLine.h"

#include "platform/NumberText.h"

#include <charconv>
#include <cmath>

namespace engine {

std::string CommandLine::PathProblem(std::string_view value) {
    if (value.find_first_not_of(" \t\n\r\f\v") == std::string_view::npos)
        return "expected a path, got an empty or blank value";
    return {};
}

std::optional<std::int64_t> CommandLine::ParseWhole(std::string_view text, std::int64_t min,
                                                    std::int64_t max) {
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 10);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value < min || value > max)
        return std::nullopt;
    return value;
}

std::optional<double> CommandLine::ParseDecimal(std::string_view text, double min, double max) {
    // Decimal or exponent form only: neither hex digits nor a "0x" prefix; "inf" and "nan" fail
    // the range. (Not std::from_chars: some standard libraries have none for floating point.)
    const std::optional<double> value = NumberText::ParseDouble(text);
    if (!value || !std::isfinite(*value) || *value < min || *value > max) return std::nullopt;
    return value;
}

} // namespace engine
