// The collectible catalogue and the pop-up table: the facts other parts rely on.

#include <set>
#include <string>

#include <gtest/gtest.h>

#include "content/GameStrings.h"
#include "pickups/AchievementPopups.h"
#include "pickups/CollectibleCatalogue.h"
#include "pickups/itemAbsorb.h"

namespace {

// The texts as the game was first written (the Chinese table holds them unchanged).
std::string_view Zh(content::Text key) {
    return content::GameStrings::Table(content::Language::Chinese).Get(static_cast<std::size_t>(key));
}

TEST(CollectibleCatalogueTest, TableFacts) {
    const auto& rows = CollectibleCatalogue::Rows();
    ASSERT_EQ(rows.size(), 23u);
    std::set<std::string_view> tags, codes;
    std::set<int> ids;
    for (const CollectibleRow& r : rows) {
        EXPECT_EQ(std::string(r.counterKey), std::string(r.tag) + "s") << r.tag;
        EXPECT_TRUE(tags.insert(r.tag).second) << "duplicate tag " << r.tag;
        EXPECT_TRUE(codes.insert(r.missionCode).second) << "duplicate mission code " << r.missionCode;
        EXPECT_TRUE(ids.insert(r.popupId).second) << "duplicate pop-up id " << r.popupId;
        EXPECT_GE(r.popupId, 1);
        EXPECT_LE(r.popupId, 24);
        EXPECT_GT(r.target, 0);
        // Every row's picture is a real field of the pickup handler.
        EXPECT_NE(itemAbsorb().TextureField(r.effectIcon), nullptr) << r.effectIcon;
    }
    // Pop-up ids 1..24: the one not used by a collectible is the gold bag's.
    EXPECT_EQ(ids.count(CollectibleCatalogue::kGoldBagPopupId), 0u);
    EXPECT_EQ(ids.size() + 1, 24u);

    // Order is the missions list's: first and last rows.
    EXPECT_EQ(rows.front().tag, "Sword");
    EXPECT_EQ(rows[1].tag, "Pig");
    EXPECT_EQ(rows.back().tag, "Shovel");
}

TEST(CollectibleCatalogueTest, LookupIsExact) {
    struct Case {
        const char* tag;
        const char* expectedCode; // null: no row
    } cases[] = {
        {"Pig", "pg"},       {"Butl", "bl"}, // icon field spelt bultEffectIco
        {"Kirpa", "ka"},                     // icon field spelt kirkaEffectIco
        {"Meat", "mat"},                     // the three-letter code
        {"Rub3", "r3"},                      // a kind of its own next to Rub1 and Rub2
        {"pig", nullptr},                    // case matters
        {"Pigs", nullptr},                   // a counter key is not a tag
        {"Pig ", nullptr},                   // extra characters
        {"Potato", nullptr}, {"GoldPack", nullptr}, {"Coin", nullptr}, {"", nullptr},
    };
    for (const Case& c : cases) {
        const CollectibleRow* row = CollectibleCatalogue::Find(c.tag);
        if (!c.expectedCode) {
            EXPECT_EQ(row, nullptr) << c.tag;
        } else {
            ASSERT_NE(row, nullptr) << c.tag;
            EXPECT_EQ(row->missionCode, c.expectedCode);
        }
    }
    EXPECT_EQ(CollectibleCatalogue::Find("Butl")->effectIcon, "bultEffectIco");
    EXPECT_EQ(CollectibleCatalogue::Find("Kirpa")->effectIcon, "kirkaEffectIco");
    const CollectibleRow& sword = *CollectibleCatalogue::Find("Sword");
    EXPECT_EQ(sword.rewardCoins, 0);
    EXPECT_EQ(Zh(sword.rewardLabel), "SWORD ADD");
}

TEST(AchievementPopupsTest, MessagesMatchTheCatalogueRewardsAndPictures) {
    for (const CollectibleRow& r : CollectibleCatalogue::Rows()) {
        const AchievementPopup* p = AchievementPopups::Find(r.popupId);
        ASSERT_NE(p, nullptr) << r.tag;
        EXPECT_EQ(p->picture, r.effectIcon) << r.tag;
        const std::string expected =
            r.rewardCoins == 0
                ? "COMPLETED!\n YOUR BONUS: SWORD."
                : "COMPLETED!\n YOUR BONUS: " + std::to_string(r.rewardCoins / 1000) + "K GOLD.";
        EXPECT_EQ(Zh(p->message), expected) << r.tag;
    }
    const AchievementPopup* bag = AchievementPopups::Find(20);
    ASSERT_NE(bag, nullptr);
    EXPECT_EQ(Zh(bag->message), "YAHOO-H!\n BAG +150 GOLD.");
    EXPECT_EQ(bag->picture, "bagGold");
    EXPECT_EQ(AchievementPopups::Find(0), nullptr);
    EXPECT_EQ(AchievementPopups::Find(25), nullptr);
}

} // namespace
