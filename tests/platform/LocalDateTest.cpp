// The long date text of the device's language and region through ICU: the texts of three
// locales, the way back, texts that must not parse, and the locale the environment names.

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/LocalDate.h"

namespace {

using namespace std::chrono;
using engine::LocalDate;

class LocalDateTest : public ::testing::Test {
protected:
    // TZ and the locale variables are process-wide: each case pins them and they are put back.
    static constexpr const char* kPinned[] = {"TZ", "LC_ALL", "LC_TIME", "LANG", "LANGUAGE"};

    void SetUp() override {
        for (const char* name : kPinned) {
            const char* old = std::getenv(name);
            saved_.emplace_back(old ? std::optional<std::string>(old) : std::nullopt);
        }
        SetTz("Europe/Berlin");
    }
    void TearDown() override {
        LocalDate::SetLocaleOverride(std::nullopt);
        for (std::size_t i = 0; i < saved_.size(); ++i) {
            if (saved_[i])
                setenv(kPinned[i], saved_[i]->c_str(), 1);
            else
                unsetenv(kPinned[i]);
        }
        tzset();
    }
    static void SetTz(const char* tz) {
        setenv("TZ", tz, 1);
        tzset();
    }
    std::vector<std::optional<std::string>> saved_;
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

    using List = std::vector<std::string>;
    EXPECT_EQ(LocalDate::LocaleCandidates("de_DE.UTF-8", "", "C.UTF-8", "fr_FR:de_DE::pt"),
              (List{"de_DE", "fr_FR", "pt", "en_US", "zh_CN"}));
    EXPECT_EQ(LocalDate::LocaleCandidates(nullptr, "zh_CN", "POSIX", nullptr), (List{"zh_CN", "en_US"}));
}

TEST_F(LocalDateTest, DatesAreWrittenAndReadBackInTheLocalesOwnCalendar) {
    struct Case {
        const char* locale;
        const char* tz;
        const char* year; // the year of 22 December 2026 in the locale's calendar and digits
    };
    const Case cases[] = {
        {"fa_IR", "Asia/Tehran", "۱۴۰۵"},  // Persian: 1 Dey 1405
        {"th_TH", "Asia/Bangkok", "2569"}, // Buddhist era
        {"ar_SA", "Asia/Riyadh", "١٤٤٨"},  // Islamic (Umm al-Qura)
    };
    for (const Case& c : cases) {
        SetTz(c.tz);
        LocalDate::SetLocaleOverride(c.locale);
        EXPECT_NE(LocalDate::Format(year{2026} / December / 22).find(c.year), std::string::npos)
            << c.locale << ": " << LocalDate::Format(year{2026} / December / 22);
        // Around the Persian new year, the Islamic months and a Gregorian leap day.
        for (year_month_day d : {year{2026} / December / 22, year{2027} / March / 20, year{2027} / March / 21,
                                 year{2027} / June / 6, year{2028} / February / 29, year{2028} / March / 1}) {
            const std::string text = LocalDate::Format(d);
            auto back = LocalDate::Parse(text);
            ASSERT_TRUE(back) << c.locale << ": " << text;
            EXPECT_EQ(*back, d) << c.locale << ": " << text;
        }
    }
}

TEST_F(LocalDateTest, DaysWhoseLocalMidnightIsSkippedHaveTheirText) {
    struct Case {
        const char* tz;
        year_month_day date;
        const char* text;
    };
    const Case cases[] = {
        {"America/Santiago", year{2026} / September / 6, "Sunday, September 6, 2026"}, // 00:00 -> 01:00
        {"America/Havana", year{2026} / March / 8, "Sunday, March 8, 2026"},
        {"Asia/Beirut", year{2026} / March / 29, "Sunday, March 29, 2026"},
        {"Pacific/Apia", year{2011} / December / 30, "Friday, December 30, 2011"}, // the whole day skipped
    };
    LocalDate::SetLocaleOverride("en_US");
    for (const Case& c : cases) {
        SetTz(c.tz);
        EXPECT_EQ(LocalDate::Format(c.date), c.text) << c.tz;
        auto back = LocalDate::Parse(c.text);
        ASSERT_TRUE(back) << c.tz;
        EXPECT_EQ(*back, c.date) << c.tz;
    }
}

TEST_F(LocalDateTest, TextsOfAnotherLocaleAreReadInTheLocalesTheyMayHaveBeenWrittenIn) {
    const year_month_day date = year{2026} / December / 22;
    LocalDate::SetLocaleOverride("fa_IR");
    const std::string persian = LocalDate::Format(date);
    LocalDate::SetLocaleOverride("ja_JP");
    const std::string japanese = LocalDate::Format(date);

    // In use: US English; the environment names German and French.
    LocalDate::SetLocaleOverride("en_US");
    unsetenv("LC_ALL");
    unsetenv("LC_TIME");
    setenv("LANG", "de_DE.UTF-8", 1);
    setenv("LANGUAGE", "fr_FR", 1);
    struct Case {
        std::string text;
        std::optional<year_month_day> date;
    };
    const Case cases[] = {
        {"Tuesday, December 22, 2026", date},  // the locale in use
        {"Dienstag, 22. Dezember 2026", date}, // LANG
        {"mardi 22 décembre 2026", date},      // LANGUAGE
        {"2026年12月22日星期二", date},        // the game's own Chinese
        {persian, date},                       // only among all of ICU's locales
        {japanese, date},
        {"\x01garbage", std::nullopt},
        {"Tuesday, December 32, 2026", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LocalDate::ParseInAnyLocale(c.text), c.date) << c.text;
        EXPECT_EQ(LocalDate::ParseInAnyLocale(c.text), c.date) << c.text << " (again)";
    }
    // The strict reader of the locale in use is unchanged.
    EXPECT_FALSE(LocalDate::Parse("Dienstag, 22. Dezember 2026"));
}

} // namespace
