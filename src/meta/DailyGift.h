#pragma once
// The daily gift of the menu scene: on the first visit of each calendar day a gift of coins,
// climbing a five-step ladder (300, 900, 1500, 2000, 5000) on consecutive days and starting
// again after the fifth step or a missed day. A panel announces it a few seconds after the menu
// is shown. The ladder step and the date of the last gift are saved; the date as the device's
// long date text, read back in any language it may have been written in (the device's language
// may change between visits); a text that no language reads (damage) counts as no gift ever
// given and the ladder restarts.
//
// Today comes from the device clock (engine::Clock) or, when `UseOnlineTime` is set, from a
// time-zone web service; a failed request shows the no-network message and falls back to the
// clock. The messages are in the device's language (content::GameStrings).

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/Behaviour.h"
#include "platform/Clock.h"

namespace engine {
class GameObject;
class UiText;
} // namespace engine

class DailyGift : public engine::Behaviour {
public:
    /// The ladder step whose gift comes next, 0 to MaxDayCount - 1.
    std::int32_t DaysCount = 0;
    /// Number of ladder steps.
    std::int32_t MaxDayCount = 5;
    /// The date of the last gift; ZeroDate() when none was given.
    engine::LocalDateTime LastGiftDateTime = ZeroDate();
    /// A gift is due at this visit.
    bool CanUserGetGift = false;
    /// Pays the gift of the step it is given and sets the gift message.
    std::function<void(std::int32_t)> OnUserWantGift;
    /// The saved coin total as read at creation (0 when none was saved); kept for display only,
    /// the payer reads the total afresh.
    std::int32_t coinGift = 0;
    /// The gift message (scene data).
    engine::UiText* giftText = nullptr;
    /// The gift panel, hidden except during the announcement (scene data).
    engine::GameObject* giftProgress = nullptr;

    // --- Online time (off unless the scene or the command line sets it).
    /// Take today's date from the web service instead of the device clock.
    bool UseOnlineTime = false;
    /// A full address of the service; when empty, the address is built from the settings below.
    std::string OnlineTimeUrl;
    /// Scheme of the built address: "https" or "http".
    std::string OnlineTimeScheme = "https";
    /// Host (optionally with ":port") of the built address.
    std::string OnlineTimeHost = "api.geonames.org";
    /// The account name registered with the service (a setting; none is built in).
    std::string OnlineTimeUser;
    /// Longest wait for the answer.
    std::chrono::milliseconds OnlineTimeout{3000};

    /// The date meaning "no gift yet": midnight of 1 January of year 1.
    static engine::LocalDateTime ZeroDate();
    /// Coins of ladder step `step` (0 to 4); 0 outside.
    static std::int32_t GiftCoins(std::int32_t step);
    /// Message of ladder step `step` (0 to 4); empty outside.
    static std::string GiftMessage(std::int32_t step);

    /// Reads "DaysCount" and "LastGiftDateTime".
    void Load();
    /// Stores "DaysCount" and "LastGiftDateTime" (as the long date text).
    void Save();
    /// Gives the due gift, if any, and saves in every case.
    void GetGift();
    /// The announcement: after 3 s the panel shows for 4 s.
    engine::Task ShowPanelBonus();
    /// The address asked for today's date in the online mode; nullopt when the settings make no
    /// valid address.
    std::optional<std::string> OnlineTimeAddress() const;
    /// Today's local date and time from a service answer ({"time": "YYYY-MM-DD HH:MM", ...});
    /// nullopt when the answer holds none.
    static std::optional<engine::LocalDateTime> ParseOnlineTime(const std::string& body);

    /// Scene data: its text and progress fields.
    void CheckSceneData(engine::SceneDataCheck& out) const override;
    /// Creation: loads the ladder and decides whether a gift is due today.
    void Awake() override;
    /// First frame: gives the gift and sets the message.
    void Start() override;

private:
    engine::LocalDateTime Today();
    std::optional<engine::LocalDateTime> onlineToday_;
};
