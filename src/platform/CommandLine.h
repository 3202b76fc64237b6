#pragma once
// What the program's command lines (the game's options and `blockrun prefs`) share: one exit
// status for every usage error, paths that must name something, and numbers written in decimal
// (no octal 010 or hex 0x10 that would be read as some other number).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class CommandLine {
public:
    /// Exit status of every usage error: an unknown option or command, a missing, malformed or
    /// out-of-range value, options that exclude each other.
    static constexpr int kUsageError = 2;

    /// Why `value` cannot be a path given on the command line, or "" when it can: an empty or
    /// blank value (an unset variable in a script) must not stand for "the default".
    static std::string PathProblem(std::string_view value);

    /// A whole number in decimal digits, with a '-' in front for a negative one, nothing else
    /// around it, from `min` to `max`; nullopt otherwise.
    static std::optional<std::int64_t> ParseWhole(std::string_view text, std::int64_t min, std::int64_t max);
    /// A finite decimal number ("2", "0.5", "1e2"; no hex, no "inf"), from `min` to `max`;
    /// nullopt otherwise.
    static std::optional<double> ParseDecimal(std::string_view text, double min, double max);
};

} // namespace engine
