// First launch and the missions list: the exact first-launch state of the menu, progress and
// reward labels, rewards paid once and in catalogue order, and the markers that skip defaults.

#include <algorithm>

#include "MetaFixture.h"
#include "persistence/SavedKeys.h"

namespace {

using meta_test::MetaFixture;

class MissionsListTest : public MetaFixture {};

TEST_F(MissionsListTest, FirstLaunchWritesExactlyTheFirstLaunchState) {
    Visit();
    for (std::string_view code : SavedKeys::MissionCodes())
        EXPECT_EQ(Get(std::string(code).c_str()), 0) << code;
    for (std::string_view counter : SavedKeys::CounterKeys()) {
        if (counter == "Swords") {
            EXPECT_FALSE(ProtectedPrefs::HasKey(counter));
        } else {
            EXPECT_TRUE(ProtectedPrefs::HasKey(counter)) << counter;
            EXPECT_EQ(ProtectedPrefs::GetInt(counter, -1), 0) << counter;
        }
    }
    EXPECT_EQ(Get("Potatos"), 1);
    EXPECT_EQ(Get("Character1"), 1);
    for (int n = 2; n <= 15; ++n) {
        std::string key = "Character" + std::to_string(n);
        EXPECT_TRUE(ProtectedPrefs::HasKey(key));
        EXPECT_EQ(ProtectedPrefs::GetInt(key), 0);
    }
    EXPECT_EQ(Get("Player"), 1);
    EXPECT_EQ(Get("Coins"), 300);
    EXPECT_EQ(Get("DaysCount"), 1);
    EXPECT_EQ(ProtectedPrefs::GetString("LastGiftDateTime"), "Tuesday, December 22, 2026");
    // 22 counters and codes each but "Swords", lives, 15 characters, the selection, the gift's
    // three keys: nothing else.
    EXPECT_EQ(recording.Records().size(), 22u + 23u + 1u + 15u + 1u + 3u);
    for (const char* missing : {"HighScore", "m_LvL", "k_LvL", "d_LvL", "b_LvL", "Swords"})
        EXPECT_FALSE(ProtectedPrefs::HasKey(missing)) << missing;

    EXPECT_EQ(missions->sword->text, "0 / 100");
    EXPECT_EQ(missions->pig->text, "0 / 35");
    EXPECT_EQ(missions->cake->text, "0 / 120");
    EXPECT_EQ(missions->shovel->text, "0 / 50");
}

TEST_F(MissionsListTest, PigCountedBeforeTheListSkipsEveryDefaultLivesIncluded) {
    Set("Pigs", 3);
    Visit();
    EXPECT_FALSE(ProtectedPrefs::HasKey("Potatos"));
    EXPECT_FALSE(ProtectedPrefs::HasKey("Bombs"));
    EXPECT_FALSE(ProtectedPrefs::HasKey("sw"));
    EXPECT_EQ(missions->pig->text, "3 / 35");
    EXPECT_EQ(missions->bomb->text, "0 / 50");
}

TEST_F(MissionsListTest, FinishedMissionsPayOnceInCatalogueOrderNextToTheDailyGift) {
    Visit(); // first launch: gift of 300
    Set("Ducks", 150);
    Set("Pigs", 35);
    Set("Swords", 100);
    Set("Eggs", 39);
    Set("Emeralds", 30);
    Set("em", 2); // a code other than 0 never pays
    Set("Books", 10);
    Set("bk", 1); // paid earlier, count below target: progress, no pay
    recording.writes.clear();
    clock.Advance(std::chrono::hours{24});
    // The gift object reads the total at creation; the missions are paid on the first frame
    // before the gift: both must end up in the total.
    Visit();
    EXPECT_EQ(Get("Coins"), 300 + 20000 + 10000 + 900);
    EXPECT_EQ(Get("pg"), 1);
    EXPECT_EQ(Get("dk"), 1);
    EXPECT_EQ(Get("sw"), 1);
    EXPECT_EQ(Get("eg"), 0);
    EXPECT_EQ(Get("em"), 2);
    EXPECT_EQ(missions->sword->text, "SWORD ADD");
    EXPECT_EQ(missions->pig->text, "20K gold");
    EXPECT_EQ(missions->duck->text, "10K gold");
    EXPECT_EQ(missions->emerald->text, "18K gold");
    EXPECT_EQ(missions->egg->text, "39 / 40");
    EXPECT_EQ(missions->book->text, "10 / 60");

    auto at = [&](std::string_view key) {
        return std::find(recording.writes.begin(), recording.writes.end(), ProtectedPrefs::StoredName(key)) -
               recording.writes.begin();
    };
    EXPECT_LT(at("sw"), at("pg"));
    EXPECT_LT(at("pg"), at("dk"));

    // Next visit, same day: nothing more is paid; the labels stay the reward labels.
    Visit();
    EXPECT_EQ(Get("Coins"), 300 + 20000 + 10000 + 900);
    EXPECT_EQ(missions->duck->text, "10K gold");
}

} // namespace
