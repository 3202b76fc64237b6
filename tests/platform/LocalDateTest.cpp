// The long date text of the device's language and region through ICU: the texts of three
// locales, the way back, texts that must not parse, and the locale the environment names.

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "platform/LocalDate.h"

namespace {

using namespace std::chrono;
using engine::LocalDate;

class LocalDateTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* old = std::getenv("TZ")) oldTz_ = old;
        SetTz("Europe/Berlin");
    }
    void TearDown() override {
        LocalDate::SetLocaleOverride(std::nullopt);
        if (oldTz_)
            setenv("TZ", oldTz_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    static void SetTz(const char* tz) {
        setenv("TZ", tz, 1);
        tzset();
    }
    std::optional<std::string> oldTz_;
};

TEST_F(LocalDateTest, FullDateTextsOfThreeLocalesRoundTrip) {
    struct Case {
        const char* locale;
        const char* text;
    };
    const Case cases[] = {
        {"en_US", "Tuesday, December 22, 2026"},
        {"de_DE", "Dienstag, 22. Dezember 2026"},
        {"zh_CN", "2026年12月22日星期二"},
    };
    const year_month_day date = year{2026} / December / 22;
    // The text and the date read back must not depend on the time zone.
    for (const char* tz : {"Europe/Berlin", "Pacific/Kiritimati", "America/Los_Angeles", "UTC"}) {
        SetTz(tz);
        for (const Case& c : cases) {
            LocalDate::SetLocaleOverride(c.locale);
            EXPECT_EQ(LocalDate::Format(date), c.text) << c.locale << " " << tz;
            auto back = LocalDate::Parse(c.text);
            ASSERT_TRUE(back) << c.locale << " " << tz;
            EXPECT_EQ(*back, date) << c.locale << " " << tz;
        }
    }
    // Year ends, leap days and early dates survive the way there and back.
    LocalDate::SetLocaleOverride("de_DE");
    for (year_month_day d : {year{2026} / December / 31, year{2027} / January / 1, year{2028} / February / 29,
                             year{1} / January / 1, year{1582} / October / 10}) {
        auto back = LocalDate::Parse(LocalDate::Format(d));
        ASSERT_TRUE(back) << LocalDate::Format(d);
        EXPECT_EQ(*back, d) << LocalDate::Format(d);
    }
}

TEST_F(LocalDateTest, TextsOfAnotherLocaleOrDamagedTextsDoNotParse) {
    LocalDate::SetLocaleOverride("en_US");
    for (const char* bad :
         {"", "not a date", "Dienstag, 22. Dezember 2026", "2026年12月22日星期二",
          "Tuesday, December 22, 2026 and more", "Tuesday, December 32, 2026", "Tuesday, December 22",
          "Tuesday, December 22, 100000" /* wrapped round to year -31072 before the range check */}) {
        EXPECT_FALSE(LocalDate::Parse(bad)) << bad;
    }
    LocalDate::SetLocaleOverride("de_DE");
    EXPECT_FALSE(LocalDate::Parse("Tuesday, December 22, 2026"));
}

TEST_F(LocalDateTest, LocaleComesFromLcAllThenLcTimeThenLang) {
    EXPECT_EQ(LocalDate::LocaleFromEnvironment("de_DE.UTF-8", "zh_CN.UTF-8", "en_GB.UTF-8"), "de_DE");
    EXPECT_EQ(LocalDate::LocaleFromEnvironment("", "zh_CN.UTF-8", "en_GB.UTF-8"), "zh_CN");
    EXPECT_EQ(LocalDate::LocaleFromEnvironment(nullptr, nullptr, "de_AT.ISO-8859-1@euro"), "de_AT");
    EXPECT_EQ(LocalDate::LocaleFromEnvironment(nullptr, nullptr, "C.UTF-8"), "en_US");
    EXPECT_EQ(LocalDate::LocaleFromEnvironment("POSIX", nullptr, nullptr), "en_US");
    EXPECT_EQ(LocalDate::LocaleFromEnvironment(nullptr, nullptr, nullptr), "en_US");

    LocalDate::SetLocaleOverride("zh_CN");
    EXPECT_EQ(LocalDate::LocaleName(), "zh_CN");
}

} // namespace
