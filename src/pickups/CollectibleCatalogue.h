#pragma once
// The 23 kinds of collectible items: pickup tag, saved counter, mission and reward, as one
// constant table read by pickup handling, gating, the pop-ups and the missions list. The rows
// never change at run time.

#include <array>
#include <cstdint>
#include <string_view>

#include "content/GameStrings.h"

/// One kind of collectible item.
struct CollectibleRow {
    std::string_view tag;         ///< exact tag of the item's scene object
    std::string_view counterKey;  ///< saved count of items picked up, over all runs (tag + "s")
    std::string_view missionCode; ///< saved paid flag of the mission: 0 not paid, 1 paid
    std::string_view effectIcon;  ///< name of the itemAbsorb texture field showing the item
    std::int32_t target;          ///< count at which the mission is done
    std::int32_t popupId;         ///< achievement pop-up shown when the count reaches the target
    content::Text rewardLabel;    ///< what the missions list shows once the target is reached
    std::int32_t rewardCoins;     ///< coins added to "Coins" when the reward is paid
};

class CollectibleCatalogue {
public:
    /// Number of kinds.
    static constexpr std::size_t kCount = 23;
    /// Pop-up id of the gold bag, the one id no collectible uses.
    static constexpr std::int32_t kGoldBagPopupId = 20;

    /// Every row, in the order the missions list shows and pays them.
    static const std::array<CollectibleRow, kCount>& Rows();
    /// The row whose tag equals `tag` exactly (case and length), or null.
    static const CollectibleRow* Find(std::string_view tag);
};
