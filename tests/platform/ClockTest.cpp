// The device clock: the fixed clock's `--now` text, the system clock's time zone, and the
// process-wide current clock.

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "platform/Clock.h"
#include "platform/ClockFixed.h"
#include "platform/ClockSystem.h"
#include "platform/ServiceScope.h"

namespace {

using namespace std::chrono;
using engine::Clock;
using engine::ClockFixed;

// Sets TZ for one test and puts the old value back.
class ScopedTz {
public:
    // TZ belongs to the whole process, so the old value is copied into old_ before setenv, which
    // may overwrite the text that getenv points to. tzset then makes the C library read the new
    // zone.
    explicit ScopedTz(const char* tz) {
        if (const char* old = std::getenv("TZ")) old_ = old;
        setenv("TZ", tz, 1);
        tzset();
    }
    ~ScopedTz() {
        // An unset TZ and an empty one are different settings, so an empty optional leads to
        // unsetenv and not to an empty value.
        if (old_)
            setenv("TZ", old_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    std::optional<std::string> old_;
};

TEST(ClockTest, NowTextParsesOnlyRealDatesAndTimes) {
    auto t = ClockFixed::Parse("2026-12-31T23:59:58");
    ASSERT_TRUE(t);
    EXPECT_EQ(Clock::DateOf(*t), year{2026} / December / 31);
    // 23:59:58 is 86398 seconds after midnight.
    EXPECT_EQ(*t - Clock::MidnightOf(year{2026} / December / 31), hours{23} + minutes{59} + seconds{58});
    EXPECT_TRUE(ClockFixed::Parse("2028-02-29T00:00:00")); // leap day

    // 2027 is no leap year. "+026-12-31T23:59:58" has the right length but a sign where a digit
    // belongs.
    for (const char* bad :
         {"", "2026-12-31", "2026-12-31 23:59:58", "2026-13-01T00:00:00", "2027-02-29T00:00:00",
          "2026-12-31T24:00:00", "2026-12-31T23:60:00", "2026-12-31T23:59:60", "2026-12-31T23:59:58Z",
          "2026-1-31T23:59:58", "+026-12-31T23:59:58", "2026-12-31T23:59:5x"}) {
        EXPECT_FALSE(ClockFixed::Parse(bad)) << bad;
    }
}

TEST(ClockTest, SystemClockShowsTheLocalTimeOfTz) {
    engine::ClockSystem system;
    // Both zones are compared with this one UTC reading, so the five seconds of tolerance also
    // cover the time the test itself takes.
    auto utcNow = floor<seconds>(system_clock::now()).time_since_epoch();
    {
        ScopedTz tz("UTC");
        auto shown = system.Now().time_since_epoch();
        EXPECT_LE(abs(shown - utcNow), seconds{5});
    }
    {
        // POSIX form: "UTC-14" is fourteen hours ahead of UTC.
        ScopedTz tz("UTC-14");
        auto shown = system.Now().time_since_epoch();
        EXPECT_LE(abs(shown - (utcNow + hours{14})), seconds{5});
    }
}

TEST(ClockTest, CurrentIsTheInstalledClockUntilRemoved) {
    ClockFixed fixed(*ClockFixed::At(2026, 1, 1, 0, 0, 30));
    {
        engine::ServiceScope<Clock> scope(fixed);
        // 00:00:30 less 31 seconds is 23:59:59 of the day before. Moving the clock after it was
        // installed also shows that Current() gives this very object and not a copy.
        fixed.Advance(-seconds{31});
        EXPECT_EQ(Clock::DateOf(Clock::Current().Now()), year{2025} / December / 31);
    }
    EXPECT_NE(&Clock::Current(), &fixed);
    EXPECT_GE(Clock::DateOf(Clock::Current().Now()).year(), year{2024});
}

} // namespace
