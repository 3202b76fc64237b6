/*
 * Decides once per visit whether a coin gift is due, pays it and records it. Awake loads the saved
 * step and date, compares that date with today and sets CanUserGetGift; Start then calls GetGift,
 * which pays through OnUserWantGift, moves the step on and saves. Awake must therefore run before
 * Start, since it also installs the payer. An online date obtained by Today is kept in
 * onlineToday_, so that the decision and the saved date rest on the same source.
 */
#include "meta/DailyGift.h"

#include <array>
#include <string_view>

#include <nlohmann/json.hpp>

#include "content/GameStrings.h"
#include "meta/CoinTotal.h"
#include "persistence/ProtectedPrefs.h"
#include "platform/ClockFixed.h"
#include "platform/GameObject.h"
#include "platform/LocalDate.h"
#include "platform/Log.h"
#include "platform/SceneDataCheck.h"
#include "platform/UiText.h"
#include "platform/WebGet.h"
#include "state/AudiosManagerState.h"
#include "state/Common.h"

namespace {

struct Step {
    std::int32_t coins;
    content::Text message;
};

// Indexed by DaysCount, so step 0 is the first day's gift. The row count has to match MaxDayCount,
// 5 by default: a step beyond the rows would pay nothing and show no message.
constexpr std::array<Step, 5> kLadder{{
    {300, content::Text::GiftDay1},
    {900, content::Text::GiftDay2},
    {1500, content::Text::GiftDay3},
    {2000, content::Text::GiftDay4},
    {5000, content::Text::GiftDay5},
}};

bool OnLadder(std::int32_t step) {
    return step >= 0 && step < static_cast<std::int32_t>(kLadder.size());
}

using common::Show;

} // namespace

engine::LocalDateTime DailyGift::ZeroDate() {
    using namespace std::chrono;
    // Midnight of year 1 is neither today nor yesterday, so Awake's comparison puts a player
    // without a gift on step 0.
    return engine::Clock::MidnightOf(year{1} / January / 1);
}

std::int32_t DailyGift::GiftCoins(std::int32_t step) {
    return OnLadder(step) ? kLadder[static_cast<std::size_t>(step)].coins : 0;
}

std::string DailyGift::GiftMessage(std::int32_t step) {
    return OnLadder(step)
               ? std::string(content::GameStrings::Get(kLadder[static_cast<std::size_t>(step)].message))
               : std::string();
}

void DailyGift::Load() {
    DaysCount = ProtectedPrefs::GetInt("DaysCount");
    // A step off the ladder (damaged data, or fewer steps than before) would never pay again and
    // never wrap round: start the ladder from its first step instead.
    if (DaysCount < 0 || DaysCount >= MaxDayCount) DaysCount = 0;
    if (ProtectedPrefs::HasKey("LastGiftDateTime")) {
        std::string text = ProtectedPrefs::GetString("LastGiftDateTime");
        // The device's language may have changed since the text was written: it is read in the
        // locales it may have been written in before it counts as damaged.
        if (auto date = engine::LocalDate::ParseInAnyLocale(text)) {
            LastGiftDateTime = engine::Clock::MidnightOf(*date);
        } else {
            // A damaged text: as if no gift was ever given.
            engine::Log::Info("DailyGift: the saved gift date '" + text +
                              "' does not parse in any locale; the ladder restarts");
            LastGiftDateTime = ZeroDate();
        }
    }
}

// Only the calendar date goes into the text; Load gives it back as midnight, which is enough
// because Awake compares whole days.
void DailyGift::Save() {
    ProtectedPrefs::SetInt("DaysCount", DaysCount);
    ProtectedPrefs::SetString("LastGiftDateTime",
                              engine::LocalDate::Format(engine::Clock::DateOf(LastGiftDateTime)));
}

std::optional<std::string> DailyGift::OnlineTimeAddress() const {
    if (!OnlineTimeUrl.empty()) return OnlineTimeUrl;
    std::string error;
    auto url = engine::WebGet::BuildUrl(OnlineTimeScheme, OnlineTimeHost, "/timezoneJSON",
                                        {{"formatted", "true"},
                                         {"lat", "47.01"},
                                         {"lng", "10.2"},
                                         {"username", OnlineTimeUser},
                                         {"style", "full"}},
                                        &error);
    if (!url) engine::Log::Error("DailyGift: no online-time address: " + error);
    return url;
}

std::optional<engine::LocalDateTime> DailyGift::ParseOnlineTime(const std::string& body) {
    // With the last argument false, a malformed body yields a discarded value instead of an
    // exception.
    nlohmann::json answer = nlohmann::json::parse(body, nullptr, false);
    if (answer.is_discarded() || !answer.is_object()) return std::nullopt;
    auto it = answer.find("time");
    if (it == answer.end() || !it->is_string()) return std::nullopt;
    // "YYYY-MM-DD HH:MM", the local time at the service's place.
    std::string text = it->get<std::string>();
    // Ten characters of date, a blank at index 10 and five of time make 16. The blank becomes 'T'
    // and ":00" supplies the seconds, giving YYYY-MM-DDTHH:MM:00 for the parser.
    if (text.size() != 16 || text[10] != ' ') return std::nullopt;
    text[10] = 'T';
    return engine::ClockFixed::Parse(text + ":00");
}

engine::LocalDateTime DailyGift::Today() {
    if (UseOnlineTime) {
        std::optional<std::string> url = OnlineTimeAddress();
        engine::WebResponse response;
        if (url) response = engine::WebGet::Current().Get(*url, OnlineTimeout);
        std::optional<engine::LocalDateTime> online;
        if (response.ok()) online = ParseOnlineTime(response.body);
        if (online) {
            onlineToday_ = *online;
            return *online;
        }
        if (url) {
            std::string why = !response.error.empty() ? response.error
                              : !response.ok()        ? "status " + std::to_string(response.status)
                                                      : "the answer holds no time";
            engine::Log::Info("DailyGift: online time failed (" + why + "); using the device clock");
        }
        if (giftText) giftText->text = content::GameStrings::Get(content::Text::NoNetwork);
        Show(giftProgress, false);
    }
    return engine::Clock::Current().Now();
}

void DailyGift::Awake() {
    Show(giftProgress, false);
    if (ProtectedPrefs::HasKey("Coins")) coinGift = ProtectedPrefs::GetInt("Coins");
    Load();
    OnUserWantGift = [this](std::int32_t step) {
        if (!OnLadder(step)) return;
        if (giftText) giftText->text = GiftMessage(step);
        // Read, add and store now: a mission reward or a purchase may have changed the total
        // since this object was created.
        CoinTotal::Add(GiftCoins(step));
    };
    using namespace std::chrono;
    // Both sides lose their time of day, so a gift late in the evening and a visit early the next
    // morning count as consecutive days.
    year_month_day today = engine::Clock::DateOf(Today());
    year_month_day lastGift = engine::Clock::DateOf(LastGiftDateTime);
    // Going through sys_days makes the subtraction cross month and year ends: the day before 1
    // March comes out as the last day of February.
    if (year_month_day{sys_days{today} - days{1}} == lastGift) {
        // The last gift was yesterday: the ladder goes on.
    } else if (today == lastGift) {
        CanUserGetGift = false;
        return;
    } else {
        // A missed day, or no gift yet, leads back to step 0, which pays 300.
        DaysCount = 0;
    }
    CanUserGetGift = true;
    StartCoroutine(ShowPanelBonus());
}

engine::Task DailyGift::ShowPanelBonus() {
    co_await engine::WaitSeconds{3.0f};
    Show(giftProgress, true);
    AudiosManagerState::Play("Push");
    co_await engine::WaitSeconds{4.0f};
    Show(giftProgress, false);
}

void DailyGift::GetGift() {
    if (CanUserGetGift) {
        // Paid before DaysCount moves, because the payer needs the step that is due now.
        if (OnUserWantGift) OnUserWantGift(DaysCount);
        // With MaxDayCount 5, step 2 becomes 3 and step 4 wraps to 0.
        DaysCount = DaysCount + 1 == MaxDayCount ? 0 : DaysCount + 1;
        // The same source that decided the gift was due dates it.
        LastGiftDateTime = onlineToday_ ? *onlineToday_ : engine::Clock::Current().Now();
        // Cleared so that a further call in the same visit pays nothing and merely saves.
        CanUserGetGift = false;
    }
    Save();
}

void DailyGift::Start() {
    GetGift();
    // GetGift has already saved the following step, so the gift last given is d - 1: a saved 3
    // shows step 2, the message for 1500 coins. Right after the fifth gift d is 0 and the text set
    // by the payer stays.
    std::int32_t d = ProtectedPrefs::GetInt("DaysCount");
    if (d >= 1 && d <= 5 && giftText) giftText->text = GiftMessage(d - 1);
}

void DailyGift::CheckSceneData(engine::SceneDataCheck& out) const {
    if (!giftText) out.NotSet(gameObject(), "DailyGift", "giftText");
    if (!giftProgress) out.NotSet(gameObject(), "DailyGift", "giftProgress");
}
