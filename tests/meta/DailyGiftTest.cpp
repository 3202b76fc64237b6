// The daily gift: the five-step ladder over consecutive days, a second visit on the same day,
// missed days, a clock moved back, the turn of the year and of midnight, other calendars and days
// without a local midnight, saved dates of another language and damaged ones, the announcement's
// timing, and the online-time mode with its fallback.

#include <chrono>
#include <optional>

#include "MetaFixture.h"
#include "platform/Random.h"
#include "platform/WebGet.h"

namespace {

using meta_test::MetaFixture;

class DailyGiftTest : public MetaFixture {
protected:
    /// Coins the visit at `when` added.
    std::int32_t GainAt(const char* when) {
        std::int32_t before = Get("Coins");
        VisitAt(when);
        return Get("Coins") - before;
    }
};

TEST_F(DailyGiftTest, ConsecutiveDaysClimbTheLadderAndStartAgainAfterTheFifth) {
    engine::LocalDate::SetLocaleOverride("zh_CN");
    struct Day {
        const char* when;
        int coins;
        int daysCount;
        const char* message;
    };
    const Day days[] = {
        {"2026-12-22T10:00:00", 300, 1, "第一天: 你的奖励 + 300 金币"},
        {"2026-12-23T08:00:00", 900, 2, "第二天: 你的奖励 + 900 金币"},
        {"2026-12-24T23:00:00", 1500, 3, "第三天: 你的奖励 + 1500 金币"},
        {"2026-12-25T00:30:00", 2000, 4, "第四天: 你的奖励 + 2000 金币"},
        {"2026-12-26T12:00:00", 5000, 0, "第五天: 你的奖励 + 5000 金币"},
        {"2026-12-27T12:00:00", 300, 1, "第一天: 你的奖励 + 300 金币"},
    };
    for (const Day& d : days) {
        EXPECT_EQ(GainAt(d.when), d.coins) << d.when;
        EXPECT_EQ(Get("DaysCount"), d.daysCount) << d.when;
        EXPECT_EQ(gift->giftText->text, d.message) << d.when;
    }
    EXPECT_EQ(ProtectedPrefs::GetString("LastGiftDateTime"), "2026年12月27日星期日");
}

TEST_F(DailyGiftTest, SecondVisitOnTheSameDayGivesNothingAndShowsNoPanel) {
    engine::LocalDate::SetLocaleOverride("zh_CN");
    EXPECT_EQ(GainAt("2026-12-22T10:00:00"), 300);
    EXPECT_FALSE(gift->giftProgress->activeSelf());
    Step(178); // 2.98 s
    EXPECT_FALSE(gift->giftProgress->activeSelf());
    Step(4); // 3.05 s
    EXPECT_TRUE(gift->giftProgress->activeSelf());
    Step(240); // 7.05 s
    EXPECT_FALSE(gift->giftProgress->activeSelf());

    EXPECT_EQ(GainAt("2026-12-22T23:59:59"), 0);
    EXPECT_FALSE(gift->CanUserGetGift);
    EXPECT_EQ(gift->giftText->text, "第一天: 你的奖励 + 300 金币");
    Step(240);
    EXPECT_FALSE(gift->giftProgress->activeSelf());
    // Just after midnight is the next day.
    EXPECT_EQ(GainAt("2026-12-23T00:00:01"), 900);
}

TEST_F(DailyGiftTest, MissedDayOrClockMovedBackRestartsAndNewYearContinues) {
    EXPECT_EQ(GainAt("2026-12-01T10:00:00"), 300);
    EXPECT_EQ(GainAt("2026-12-03T10:00:00"), 300); // the 2nd was missed

    EXPECT_EQ(GainAt("2026-12-04T10:00:00"), 900);
    EXPECT_EQ(GainAt("2026-12-05T10:00:00"), 1500);
    EXPECT_EQ(GainAt("2026-12-02T10:00:00"), 300); // clock moved back: neither yesterday nor today
    EXPECT_EQ(Get("DaysCount"), 1);

    EXPECT_EQ(GainAt("2026-12-31T21:00:00"), 300);
    EXPECT_EQ(GainAt("2027-01-01T09:00:00"), 900);
    EXPECT_EQ(GainAt("2028-02-28T09:00:00"), 300);
    EXPECT_EQ(GainAt("2028-02-29T09:00:00"), 900);
    EXPECT_EQ(GainAt("2028-03-01T09:00:00"), 1500);
}

TEST_F(DailyGiftTest, SameDayPaysOnceInTheLocalesCalendarAndOnDaysWithoutLocalMidnight) {
    struct Case {
        const char* locale;
        const char* tz;
        const char* day; // YYYY-MM-DD; each row starts after a gap, so its first visit pays 300
    };
    const Case cases[] = {
        {"fa_IR", "Asia/Tehran", "2026-12-22"},      // written in the Persian calendar
        {"th_TH", "Asia/Bangkok", "2027-01-05"},     // Buddhist era
        {"en_US", "America/Santiago", "2026-09-06"}, // clocks go from 00:00 to 01:00
        {"es_CU", "America/Havana", "2027-03-14"},   {"ar_LB", "Asia/Beirut", "2027-03-28"},
    };
    for (const Case& c : cases) {
        engine::LocalDate::SetLocaleOverride(c.locale);
        setenv("TZ", c.tz, 1);
        tzset();
        const std::string day = c.day;
        EXPECT_EQ(GainAt((day + "T10:00:00").c_str()), 300) << c.locale << " " << c.tz;
        EXPECT_FALSE(ProtectedPrefs::GetString("LastGiftDateTime").empty()) << c.locale << " " << c.tz;
        EXPECT_EQ(GainAt((day + "T18:00:00").c_str()), 0) << c.locale << " " << c.tz;
        EXPECT_EQ(Get("DaysCount"), 1) << c.locale << " " << c.tz;
    }
}

TEST_F(DailyGiftTest, SavedDateOfAnotherLanguageContinuesTheLadderAndDamagedOneRestartsIt) {
    VisitAt("2026-12-22T10:00:00");
    VisitAt("2026-12-23T10:00:00");
    ASSERT_EQ(Get("DaysCount"), 2);
    // The device's language changed since the last gift: the US English text still dates it.
    engine::LocalDate::SetLocaleOverride("de_DE");
    EXPECT_EQ(GainAt("2026-12-23T20:00:00"), 0);
    EXPECT_EQ(ProtectedPrefs::GetString("LastGiftDateTime"), "Mittwoch, 23. Dezember 2026");
    EXPECT_EQ(GainAt("2026-12-24T10:00:00"), 1500);
    // And again, to a language whose calendar is another.
    engine::LocalDate::SetLocaleOverride("fa_IR");
    EXPECT_EQ(GainAt("2026-12-25T10:00:00"), 2000);
    engine::LocalDate::SetLocaleOverride("en_US");
    EXPECT_EQ(GainAt("2026-12-26T10:00:00"), 5000);
    EXPECT_EQ(ProtectedPrefs::GetString("LastGiftDateTime"), "Saturday, December 26, 2026");

    ProtectedPrefs::SetString("LastGiftDateTime", "\x01garbage");
    EXPECT_EQ(GainAt("2026-12-26T10:00:00"), 300);
    EXPECT_EQ(Get("DaysCount"), 1);

    // A step off the ladder (damaged data) restarts it rather than never paying again.
    Set("DaysCount", 7);
    EXPECT_EQ(GainAt("2026-12-27T10:00:00"), 300);
    EXPECT_EQ(Get("DaysCount"), 1);
}

TEST_F(DailyGiftTest, GiftAddsToTheTotalAsItIsAtPayTime) {
    VisitAt("2026-12-22T10:00:00");
    Set("Coins", 5000);
    clock.Set(*engine::ClockFixed::Parse("2026-12-23T10:00:00"));
    scenes.LoadNow(0); // the gift object reads 5000 at creation
    EXPECT_EQ(gift->coinGift, 5000);
    Set("Coins", 7000); // another writer before the first frame
    Step(1);
    EXPECT_EQ(Get("Coins"), 7900);
}

// Answers every GET with a fixed response and keeps the addresses asked for.
class FakeWeb : public engine::WebGet {
public:
    engine::WebResponse Get(std::string_view url, std::chrono::milliseconds timeout) override {
        urls.emplace_back(url);
        timeouts.push_back(timeout);
        return answer;
    }
    engine::WebResponse answer;
    std::vector<std::string> urls;
    std::vector<std::chrono::milliseconds> timeouts;
};

class DailyGiftOnlineTest : public DailyGiftTest {
protected:
    void SetUp() override {
        DailyGiftTest::SetUp();
        engine::WebGet::SetCurrent(&web);
        configureGift = [](DailyGift& g) {
            g.UseOnlineTime = true;
            g.OnlineTimeUser = "demo&style=x";
            g.OnlineTimeHost = "time.example.org";
        };
    }
    void TearDown() override {
        engine::WebGet::SetCurrent(nullptr);
        DailyGiftTest::TearDown();
    }
    FakeWeb web;
};

TEST_F(DailyGiftOnlineTest, TodayComesFromTheServiceWhenItAnswers) {
    web.answer = {200, R"({"time": "2026-12-22 23:30", "timezoneId": "Europe/Vienna"})", ""};
    VisitAt("2026-12-22T10:00:00");
    ASSERT_EQ(web.urls.size(), 1u);
    EXPECT_EQ(web.urls[0], "https://time.example.org/timezoneJSON?formatted=true&lat=47.01&lng=10.2&"
                           "username=demo%26style%3dx&style=full");
    EXPECT_EQ(web.timeouts[0], std::chrono::milliseconds{3000});
    EXPECT_EQ(Get("Coins"), 300);

    // The device clock says the 22nd again, the service the 23rd: the ladder goes on.
    web.answer.body = R"({"time": "2026-12-23 00:10"})";
    EXPECT_EQ(GainAt("2026-12-22T11:00:00"), 900);
    EXPECT_EQ(ProtectedPrefs::GetString("LastGiftDateTime"), "Wednesday, December 23, 2026");
}

TEST_F(DailyGiftOnlineTest, FailedRequestShowsTheMessageAndFallsBackToTheDeviceClock) {
    engine::LocalDate::SetLocaleOverride("zh_CN");
    web.answer = {0, "", "Connection refused"};
    clock.Set(*engine::ClockFixed::Parse("2026-12-22T10:00:00"));
    scenes.LoadNow(0);
    EXPECT_EQ(gift->giftText->text, "错误: 没有网络连接");
    EXPECT_FALSE(gift->giftProgress->activeSelf());
    Step(1);
    EXPECT_EQ(Get("Coins"), 300);
    EXPECT_EQ(ProtectedPrefs::GetString("LastGiftDateTime"), "2026年12月22日星期二");

    // An answer without a time, or an error status, fails the same way.
    for (engine::WebResponse bad :
         {engine::WebResponse{200, R"({"status":{"message":"user does not exist"}})", ""},
          engine::WebResponse{503, R"({"time": "2026-12-23 10:00"})", ""},
          engine::WebResponse{200, "not json", ""}}) {
        web.answer = bad;
        clock.Set(*engine::ClockFixed::Parse("2026-12-22T12:00:00"));
        scenes.LoadNow(0);
        EXPECT_EQ(gift->giftText->text, "错误: 没有网络连接") << bad.body;
        EXPECT_FALSE(gift->CanUserGetGift); // the device clock says: already given today
    }

    // On an English device the same failure says so in English.
    engine::LocalDate::SetLocaleOverride("en_US");
    scenes.LoadNow(0);
    EXPECT_EQ(gift->giftText->text, "Error: no network connection");
}

} // namespace

namespace {

// A random walk of menu visits with the clock jumping forward and back: each visit pays what an
// independent model of the ladder says — nothing on the day of the last gift, the next step
// the day after it, and the first step after a gap or a clock moved back.
TEST_F(DailyGiftTest, RandomWalkOfVisitsFollowsTheLadderAndNeverPaysTwiceOnTheGiftDay) {
    constexpr int kLadder[5] = {300, 900, 1500, 2000, 5000};
    engine::Random::Seed(20261222);
    auto when = *engine::ClockFixed::Parse("2026-12-22T10:00:00");
    std::optional<std::chrono::local_days> lastGift;
    int step = 0;
    int gifts = 0;
    for (int visit = 0; visit < 1000; ++visit) {
        // Mostly a few hours to two days on, sometimes back by up to three days.
        const int hours =
            engine::Random::Range(0, 10) < 8 ? engine::Random::Range(1, 49) : -engine::Random::Range(1, 73);
        when += std::chrono::hours(hours);
        clock.Set(when);
        const std::chrono::local_days today = std::chrono::floor<std::chrono::days>(when);
        int expected = 0;
        if (!lastGift || *lastGift != today) {
            if (!lastGift || *lastGift + std::chrono::days(1) != today) step = 0;
            expected = kLadder[step];
            step = (step + 1) % 5;
            lastGift = today;
        }
        const std::int32_t before = Get("Coins");
        Visit();
        const std::int32_t paid = Get("Coins") - before;
        ASSERT_EQ(paid, expected) << "visit " << visit << " after moving the clock " << hours << " h";
        gifts += paid > 0 ? 1 : 0;
    }
    EXPECT_GT(gifts, 300); // the walk really pays, not only refuses
}

} // namespace
