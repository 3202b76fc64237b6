// The game's two text tables and the choice between them by the device locale.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "content/GameStrings.h"
#include "platform/LocalDate.h"
#include "support/Cjk.h"

namespace {

using content::GameStrings;
using content::Language;
using content::Text;
using testing_support::HasCjk;

// This works as the number of keys because the enumerators of Text run from zero without gaps and
// Count follows the last one. The loops below rely on that when they use plain numbers from 0 to
// kKeys - 1 as table indexes.
constexpr std::size_t kKeys = static_cast<std::size_t>(Text::Count);

// Reads one language's table directly, past the locale choice, so an expected text depends neither
// on the device's locale nor on an override a test has set.
std::string_view In(Language language, Text key) {
    return GameStrings::Table(language).Get(static_cast<std::size_t>(key));
}

// Only the locale test sets an override, but the fixture clears it for every test here, so the
// tests can run in any order.
class GameStringsTest : public ::testing::Test {
protected:
    // The override is set through a static function and so outlives the test object. GoogleTest
    // calls TearDown even after a failed ASSERT has left the test body early, so a forced locale
    // cannot leak into later tests of the same process.
    void TearDown() override { engine::LocalDate::SetLocaleOverride(std::nullopt); }
};

TEST_F(GameStringsTest, EveryKeyHasATextInBothLanguages) {
    for (Language language : {Language::Chinese, Language::English}) {
        const engine::StringTable& table = GameStrings::Table(language);
        // A wrong size ends the whole test, so when the Chinese table fails here the English one
        // is not looked at in that run.
        ASSERT_EQ(table.size(), kKeys);
        // The text after << is evaluated only when the expectation fails, which is when Missing()
        // has an entry. That is why front() is not reached on an empty list.
        EXPECT_TRUE(table.Missing().empty()) << (language == Language::Chinese ? "Chinese" : "English")
                                             << " table lacks key " << table.Missing().front();
    }
}

TEST_F(GameStringsTest, TheEnglishTableHasNoChineseLeft) {
    // Walking by index rather than by named keys covers a newly added key without an edit here.
    for (std::size_t k = 0; k < kKeys; ++k) {
        const std::string_view en = GameStrings::Table(Language::English).Get(k);
        EXPECT_FALSE(HasCjk(en)) << "key " << k << ": " << en;
        // The one-number texts keep their slot in both languages.
        const std::string_view zh = GameStrings::Table(Language::Chinese).Get(k);
        // Both sides are reduced to "has the slot or not", so a key passes when both texts have
        // {0} or neither does. Loading has it in both ("加载中 {0}%" and "Loading {0}%"); a
        // translation that dropped it would give true against false. The position is left free
        // because word order differs between the languages.
        EXPECT_EQ(zh.find("{0}") != std::string_view::npos, en.find("{0}") != std::string_view::npos)
            << "key " << k;
    }
    // If HasCjk answered false for everything, the loop above would pass on any table, so it is
    // tried on known Chinese text as well.
    EXPECT_TRUE(HasCjk("加载中")) << "the check itself must see Chinese";
    EXPECT_TRUE(HasCjk("错误:")) << "the check itself must see Chinese";
}

// The Chinese table is the game's texts as first written, byte for byte.
TEST_F(GameStringsTest, TheChineseTableKeepsTheOriginalTexts) {
    // The expected text is compared with a string_view, which compares characters and not
    // addresses, so spaces, line breaks and punctuation all count.
    struct Pin {
        Text key;
        const char* text;
    };
    // Each row names its key, so the order of rows is free. A new Text key needs a row here,
    // whichever language it is first written in.
    const Pin pins[] = {
        {Text::Title, "BLOCKRUN"},
        {Text::Quit, "QUIT"},
        {Text::SoundOn, "SOUND ON"},
        {Text::SoundOff, "SOUND OFF"},
        {Text::Store, "STORE"},
        {Text::Characters, "CHARACTERS"},
        {Text::Missions, "MISSIONS"},
        {Text::FreeCoins, "FREE COINS"},
        {Text::CoinsAd, "COINS AD"},
        {Text::MoreGames, "MORE GAMES"},
        {Text::Privacy, "PRIVACY"},
        {Text::Play, "PLAY"},
        {Text::Loading, "加载中 {0}%"},
        {Text::QuitQuestion, "Quit the game?"},
        {Text::Back, "BACK"},
        {Text::Coins, "COINS"},
        {Text::Life, "LIFE"},
        {Text::Buy, "BUY"},
        {Text::Magnet, "MAGNET"},
        {Text::JumpBoots, "JUMP BOOTS"},
        {Text::Flight, "FLIGHT"},
        {Text::DoubleCoins, "DOUBLE COINS"},
        {Text::LevelUp, "+"},
        {Text::LevelsFull, "Full!"},
        {Text::BuyRefused, "Not enough coins\n(or already Full!)"},
        {Text::Ok, "OK"},
        {Text::Previous, "<"},
        {Text::Next, ">"},
        {Text::Select, "Select"},
        {Text::Selected, "Selected"},
        {Text::VideoPrize150, "You won 150 gold!"},
        {Text::VideoPrize100, "You won 100 gold!"},
        {Text::VideoPrize250, "You won 250 gold!"},
        {Text::VideoPrize300, "You won 300 gold!"},
        {Text::VideoPrize500, "You won 500 gold!"},
        {Text::VideoPrize1500, "You won 1500 gold!"},
        {Text::HostPrize150, "你获得了150金币!"},
        {Text::HostPrize100, "你获得了100金币!"},
        {Text::HostPrize250, "你获得了250金币!"},
        {Text::HostPrize300, "你获得了300金币!"},
        {Text::HostPrize500, "你获得了500金币"}, // no exclamation mark
        {Text::HostPrize1500, "你获得了1500金币!"},
        {Text::GiftDay1, "第一天: 你的奖励 + 300 金币"},
        {Text::GiftDay2, "第二天: 你的奖励 + 900 金币"},
        {Text::GiftDay3, "第三天: 你的奖励 + 1500 金币"},
        {Text::GiftDay4, "第四天: 你的奖励 + 2000 金币"},
        {Text::GiftDay5, "第五天: 你的奖励 + 5000 金币"},
        {Text::NoNetwork, "错误: 没有网络连接"},
        {Text::MissionSword, "SWORD ADD"},
        {Text::MissionGold10K, "10K gold"},
        {Text::MissionGold18K, "18K gold"},
        {Text::MissionGold20K, "20K gold"},
        {Text::MissionGold30K, "30K gold"},
        {Text::MissionGold35K, "35K gold"},
        {Text::MissionGold45K, "45K gold"},
        {Text::MissionGold50K, "50K gold"},
        {Text::MissionGold60K, "60K gold"},
        {Text::MissionGold65K, "65K gold"},
        {Text::MissionGold70K, "70K gold"},
        {Text::MissionGold75K, "75K gold"},
        {Text::MissionGold80K, "80K gold"},
        {Text::MissionGold100K, "100K gold"},
        {Text::MissionGold110K, "110K gold"},
        {Text::Bonus10KGold, "COMPLETED!\n YOUR BONUS: 10K GOLD."},
        {Text::Bonus18KGold, "COMPLETED!\n YOUR BONUS: 18K GOLD."},
        {Text::Bonus20KGold, "COMPLETED!\n YOUR BONUS: 20K GOLD."},
        {Text::Bonus30KGold, "COMPLETED!\n YOUR BONUS: 30K GOLD."},
        {Text::Bonus35KGold, "COMPLETED!\n YOUR BONUS: 35K GOLD."},
        {Text::Bonus45KGold, "COMPLETED!\n YOUR BONUS: 45K GOLD."},
        {Text::Bonus50KGold, "COMPLETED!\n YOUR BONUS: 50K GOLD."},
        {Text::Bonus60KGold, "COMPLETED!\n YOUR BONUS: 60K GOLD."},
        {Text::Bonus65KGold, "COMPLETED!\n YOUR BONUS: 65K GOLD."},
        {Text::Bonus70KGold, "COMPLETED!\n YOUR BONUS: 70K GOLD."},
        {Text::Bonus75KGold, "COMPLETED!\n YOUR BONUS: 75K GOLD."},
        {Text::Bonus80KGold, "COMPLETED!\n YOUR BONUS: 80K GOLD."},
        {Text::Bonus100KGold, "COMPLETED!\n YOUR BONUS: 100K GOLD."},
        {Text::Bonus110KGold, "COMPLETED!\n YOUR BONUS: 110K GOLD."},
        {Text::BonusSword, "COMPLETED!\n YOUR BONUS: SWORD."},
        {Text::GoldBag, "YAHOO-H!\n BAG +150 GOLD."},
        {Text::Pause, "PAUSE"},
        {Text::PauseButton, "II"},
        {Text::Continue, "CONTINUE"},
        {Text::Restart, "RESTART"},
        {Text::ToMenu, "MENU"},
        {Text::ReviveQuestion, "REVIVE?"},
        {Text::SaveMe, "SAVE ME"},
        {Text::WatchAd, "WATCH AD"},
        {Text::GameOver, "GAME OVER"},
        {Text::Score, "SCORE"},
        {Text::Best, "BEST"},
        {Text::HintLane, "左右滑动 换道"},
        {Text::HintJump, "向上滑动 跳跃"},
        {Text::HintRoll, "向下滑动 翻滚"},
        {Text::HintCoins, "跑过金币 收集它们"},
        // The menu's answers to presses and the collectibles' names
        {Text::NotEnoughCoins, "金币不足"},
        {Text::UpgradeAtMax, "已经满级"},
        {Text::LevelMax, "满级"},
        {Text::NotAvailableHere, "此版本不可用"},
        {Text::NoVideoReady, "暂无视频"},
        {Text::LivesOwned, "拥有: {0}"},
        {Text::BuyCharacterQuestion, "花费 {0} 金币购买这个角色?"},
        {Text::ItemSword, "剑"},
        {Text::ItemPig, "小猪"},
        {Text::ItemBook, "书"},
        {Text::ItemEmerald, "绿宝石"},
        {Text::ItemBasket, "篮子"},
        {Text::ItemWatermelon, "西瓜"},
        {Text::ItemBomb, "炸弹"},
        {Text::ItemBow, "弓"},
        {Text::ItemBottle, "瓶子"},
        {Text::ItemCake, "蛋糕"},
        {Text::ItemCleaver, "菜刀"},
        {Text::ItemDuck, "鸭子"},
        {Text::ItemEgg, "鸡蛋"},
        {Text::ItemFirewood, "木柴"},
        {Text::ItemKey, "钥匙"},
        {Text::ItemPickaxe, "镐"},
        {Text::ItemMallet, "木槌"},
        {Text::ItemMeat, "肉"},
        {Text::ItemHoe, "锄头"},
        {Text::ItemRuby, "红宝石"},
        {Text::ItemHeart, "红心"},
        {Text::ItemRing, "戒指"},
        {Text::ItemShovel, "铲子"},
        {Text::ReviveLives, "生命: {0}"},
        {Text::ReviveCost, "复活一次需要 1 条生命"},
        {Text::Watch, "回放"},
        {Text::ReplayBadge, "回放中 · 点击退出"},
    };
    // An enumerator added without its row makes the counts differ and stops the test before any
    // text is compared.
    ASSERT_EQ(std::size(pins), kKeys) << "every key is pinned";
    for (const Pin& p : pins)
        EXPECT_EQ(In(Language::Chinese, p.key), p.text) << static_cast<int>(p.key);
    // The English texts differ only where the original was Chinese.
    for (const Pin& p : pins) {
        // The same rows serve as the English expectation wherever the Chinese table holds no
        // Chinese characters: Title must read "BLOCKRUN" in both. Rows such as Loading are
        // skipped, since their English text has to differ.
        if (!HasCjk(p.text)) {
            EXPECT_EQ(In(Language::English, p.key), p.text) << static_cast<int>(p.key);
        }
    }
}

TEST_F(GameStringsTest, TheLocalePicksTheTableAndAChangeIsSeen) {
    struct Case {
        const char* locale;
        Language language;
    };
    // Chinese is expected for zh with either region and for the bare language code. Other
    // languages get English, and so does "C", which names no language at all.
    const Case cases[] = {
        {"zh_CN", Language::Chinese}, {"en_US", Language::English}, {"zh_TW", Language::Chinese},
        {"de_DE", Language::English}, {"zh", Language::Chinese},    {"C", Language::English},
    };
    // In this order each case switches the language: a choice kept from before would show.
    for (const Case& c : cases) {
        // Nothing is reloaded between setting the override and the checks, so both Current and Get
        // have to follow the new locale by themselves.
        engine::LocalDate::SetLocaleOverride(c.locale);
        EXPECT_EQ(GameStrings::Current(), c.language) << c.locale;
        // NoNetwork suits this check because its Chinese text has Chinese characters and its
        // English one may not, so a text from the wrong table cannot match.
        EXPECT_EQ(GameStrings::Get(Text::NoNetwork), In(c.language, Text::NoNetwork)) << c.locale;
    }
    // The literals below pin English wording that the comparison with the Chinese rows skips.
    engine::LocalDate::SetLocaleOverride("en_US");
    EXPECT_EQ(GameStrings::Get(Text::GiftDay1), "Day 1: your reward + 300 coins");
    // Get returns the text with its {0} still in place; putting the number in is left to the
    // caller.
    EXPECT_EQ(GameStrings::Get(Text::Loading), "Loading {0}%");
}

} // namespace
