#pragma once
// The messages of the achievement pop-ups, by pop-up id: one per collection mission and one for
// the gold bag. The pop-up sequence itself is itemAbsorb::GetAchievement.

#include <cstdint>
#include <string_view>

#include "content/GameStrings.h"

/// One pop-up: its two-line message and the itemAbsorb texture field of its picture.
struct AchievementPopup {
    std::int32_t id;
    content::Text message;
    std::string_view picture;
};

class AchievementPopups {
public:
    /// Lowest and highest pop-up id.
    static constexpr std::int32_t kFirstId = 1;
    static constexpr std::int32_t kLastId = 24;

    /// The pop-up with this id, or null for an id outside 1..24.
    static const AchievementPopup* Find(std::int32_t id);
};
