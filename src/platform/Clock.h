#pragma once
// The device's local date and time (wall-clock time in the device's time zone), behind an
// interface so that tests and `--now` runs can fix it. Main thread only.

#include <chrono>

namespace engine {

/// A local wall-clock time, whole seconds (no time zone attached).
using LocalDateTime = std::chrono::local_seconds;

class Clock {
public:
    virtual ~Clock() = default;

    /// The device's local date and time now.
    virtual LocalDateTime Now() const = 0;

    /// The clock the game uses; a ClockSystem owned by the engine when none was installed.
    static Clock& Current();
    /// Installs the clock the game uses (not owned; it must outlive its use); null restores the
    /// system clock.
    static void SetCurrent(Clock* clock);
    /// The clock installed with SetCurrent, or null while the system clock is in use.
    static Clock* Installed();

    /// The calendar date of a local time.
    static std::chrono::year_month_day DateOf(LocalDateTime time);
    /// Midnight at the start of a calendar date.
    static LocalDateTime MidnightOf(std::chrono::year_month_day date);
};

} // namespace engine
