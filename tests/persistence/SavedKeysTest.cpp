/*
 * Guards the registry of saved keys, where the position of a row matters as well as its type and
 * default. The tests read one table, All(), and check its size and groups, then selected rows,
 * then that CounterKeys() and MissionCodes() match two runs of rows inside it. Find() is tested
 * apart for exact matching.
 */
#include "persistence/SavedKeys.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace {

TEST(SavedKeys, SeventyThreeUniqueKeysInTheirFamilies) {
    const auto all = SavedKeys::All();
    ASSERT_EQ(all.size(), 73u);
    std::set<std::string_view> unique;
    std::map<SavedKeyGroup, int> perGroup;
    for (const SavedKey& row : all) {
        EXPECT_FALSE(row.key.empty());
        EXPECT_TRUE(unique.insert(row.key).second) << "duplicate " << row.key;
        ++perGroup[row.group];
    }
    // Coins, lives, score, sound and upgrades; 15 characters and the selection; the daily gift;
    // 23 counters and 23 mission codes; the first-run hints.
    EXPECT_EQ(perGroup[SavedKeyGroup::Core], 8);
    EXPECT_EQ(perGroup[SavedKeyGroup::Shop], 16);
    EXPECT_EQ(perGroup[SavedKeyGroup::DailyGift], 2);
    // Only the sum of the two groups is checked here: 8 + 16 + 2 + 46 + 1 gives the 73 rows above.
    EXPECT_EQ(perGroup[SavedKeyGroup::Counter] + perGroup[SavedKeyGroup::Mission], 46);
    EXPECT_EQ(perGroup[SavedKeyGroup::Hints], 1);
}

TEST(SavedKeys, RegistryOrderTypesAndDefaults) {
    const auto all = SavedKeys::All();
    const char* head[] = {"Coins", "Potatos", "HighScore", "Mute",      "m_LvL",
                          "b_LvL", "k_LvL",   "d_LvL",     "Character1"};
    for (std::size_t i = 0; i < std::size(head); ++i)
        EXPECT_EQ(all[i].key, head[i]);
    // Fifteen character rows starting at row 8 end at 8 + 14 = 22.
    EXPECT_EQ(all[22].key, "Character15");
    EXPECT_EQ(all[23].key, "Player");
    EXPECT_EQ(all[24].key, "DaysCount");
    EXPECT_EQ(all[25].key, "LastGiftDateTime");
    // Counters fill rows 26 to 48 and mission codes rows 49 to 71, 23 each, so "mat" is at 49 + 17
    // = 66.
    EXPECT_EQ(all[26].key, "Swords");
    EXPECT_EQ(all[48].key, "Shovels");
    EXPECT_EQ(all[49].key, "sw");
    EXPECT_EQ(all[66].key, "mat");
    EXPECT_EQ(all[71].key, "sl");
    EXPECT_EQ(all[72].key, "HintsDone");

    for (const SavedKey& row : all) {
        const SavedKeyType expected = row.key == "HighScore"          ? SavedKeyType::Float
                                      : row.key == "LastGiftDateTime" ? SavedKeyType::Text
                                                                      : SavedKeyType::Int;
        EXPECT_EQ(row.type, expected) << row.key;
        // intDefault is compared for Int rows only; among them Mute alone starts at 1.
        if (row.type == SavedKeyType::Int) {
            EXPECT_EQ(row.intDefault, row.key == "Mute" ? 1 : 0) << row.key;
        }
    }
}

TEST(SavedKeys, CounterKeysAndMissionCodesPairUpInCatalogueOrder) {
    const auto counters = SavedKeys::CounterKeys();
    const auto missions = SavedKeys::MissionCodes();
    ASSERT_EQ(counters.size(), 23u);
    ASSERT_EQ(missions.size(), 23u);
    // Index i links a counter to its mission code: i = 17 gives "Meats" in row 43 and "mat" in row
    // 66.
    for (std::size_t i = 0; i < counters.size(); ++i) {
        EXPECT_EQ(SavedKeys::All()[26 + i].key, counters[i]);
        EXPECT_EQ(SavedKeys::All()[49 + i].key, missions[i]);
        EXPECT_EQ(counters[i].back(), 's') << counters[i];
    }
    EXPECT_EQ(counters[17], "Meats");
    EXPECT_EQ(missions[17], "mat");
}

TEST(SavedKeys, FindIsExactAndCaseSensitive) {
    // Ends the test before the next line would dereference a null result.
    ASSERT_NE(SavedKeys::Find("Rub3s"), nullptr);
    EXPECT_EQ(SavedKeys::Find("Rub3s")->group, SavedKeyGroup::Counter);
    EXPECT_EQ(SavedKeys::Find("coins"), nullptr);
    EXPECT_EQ(SavedKeys::Find("Coins "), nullptr);
    EXPECT_EQ(SavedKeys::Find("Character16"), nullptr);
}

} // namespace
