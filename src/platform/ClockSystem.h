#pragma once
// The device's own clock: the system time in the time zone of the process (TZ).

#include "platform/Clock.h"

namespace engine {

class ClockSystem : public Clock {
public:
    /// The system time now, as local time of the process's time zone.
    LocalDateTime Now() const override;
};

} // namespace engine
