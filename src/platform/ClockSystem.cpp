#include "platform/ClockSystem.h"

#include <ctime>

namespace engine {

LocalDateTime ClockSystem::Now() const {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r reads TZ (through tzset) and, unlike localtime, shares no static buffer.
    if (!localtime_r(&now, &local)) return LocalDateTime{std::chrono::seconds{now}};
    using namespace std::chrono;
    year_month_day date{year{local.tm_year + 1900}, month{static_cast<unsigned>(local.tm_mon + 1)},
                        day{static_cast<unsigned>(local.tm_mday)}};
    return MidnightOf(date) + hours{local.tm_hour} + minutes{local.tm_min} + seconds{local.tm_sec};
}

} // namespace engine
