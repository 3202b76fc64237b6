/*
 * Hands out the installed clock, or else a system clock built on the first call to Current.
 */
#include "platform/Clock.h"

#include "platform/ClockSystem.h"

namespace engine {

namespace {
Clock* g_clock = nullptr;
} // namespace

Clock& Clock::Current() {
    static ClockSystem system;
    return g_clock ? *g_clock : system;
}

void Clock::SetCurrent(Clock* clock) {
    g_clock = clock;
}

Clock* Clock::Installed() {
    return g_clock;
}

std::chrono::year_month_day Clock::DateOf(LocalDateTime time) {
    // floor rounds towards the past, so one second before 1970 falls on 31 December 1969.
    auto days = std::chrono::floor<std::chrono::days>(time);
    return std::chrono::year_month_day{std::chrono::sys_days{days.time_since_epoch()}};
}

LocalDateTime Clock::MidnightOf(std::chrono::year_month_day date) {
    return LocalDateTime{std::chrono::sys_days{date}.time_since_epoch()};
}

} // namespace engine
