#pragma once
// A clock that shows a time set in advance: for tests and for `--now YYYY-MM-DDTHH:MM:SS`,
// which replaces the device's clock for a whole process. It does not run on by itself.

#include <optional>
#include <string_view>

#include "platform/Clock.h"

namespace engine {

class ClockFixed : public Clock {
public:
    explicit ClockFixed(LocalDateTime now) : now_(now) {}

    LocalDateTime Now() const override { return now_; }
    /// Shows `now` from here on.
    void Set(LocalDateTime now) { now_ = now; }
    /// Moves the time shown by `by` (negative moves it back).
    void Advance(std::chrono::seconds by) { now_ += by; }

    /// Parses exactly `YYYY-MM-DDTHH:MM:SS` (a real calendar date, hours 0-23, minutes and
    /// seconds 0-59); nullopt for anything else.
    static std::optional<LocalDateTime> Parse(std::string_view text);
    /// A local time from its fields; nullopt when they do not make a real date and time.
    static std::optional<LocalDateTime> At(int year, unsigned month, unsigned day, int hour = 0,
                                           int minute = 0, int second = 0);

private:
    LocalDateTime now_;
};

} // namespace engine
