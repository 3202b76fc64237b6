/*
 * Picks the game's language from the device locale and looks texts up in that language's table.
 * Get asks Current for the language, Table turns it into one of two string tables, and the key's
 * number selects the text there. The tables are built separately, each from its own constant list
 * when it is first asked for. Current remembers its choice in unsynchronised statics together with
 * the locale revision it was made for, which ties Get to the main thread as well. A new key needs
 * an entry in both lists, because a lookup doesn't fall back to the other language.
 */
#include "content/GameStrings.h"

#include "platform/LocalDate.h"
#include "platform/LocaleSource.h"

namespace content {

namespace {

// Works because Text has no explicit values and Count comes last: Title is 0, so Count equals the
// number of keys before it. A key added after Count would have an index beyond both tables.
constexpr std::size_t kCount = static_cast<std::size_t>(Text::Count);

// Pairs a key with its text, so an entry is placed by its key and not by its position in the list:
// E(Text::Quit, "QUIT") gives {1, "QUIT"}. Text is a scoped enum and needs the explicit cast to
// become an index. The view refers to a string literal, which lives as long as the program, so the
// lists own no memory and can be compile-time constants.
constexpr engine::StringTable::Entry E(Text key, std::string_view text) {
    return {static_cast<std::size_t>(key), text};
}

// Each table is filled from its list at first use. A key that a list lacks reads as an empty
// text (and fails the tables' test), never as another key's text.

// The texts as the game was first written, byte for byte.
constexpr engine::StringTable::Entry kChinese[] = {
    // Main menu
    E(Text::Title, "BLOCKRUN"),
    E(Text::Quit, "QUIT"),
    E(Text::SoundOn, "SOUND ON"),
    E(Text::SoundOff, "SOUND OFF"),
    E(Text::Store, "STORE"),
    E(Text::Characters, "CHARACTERS"),
    E(Text::Missions, "MISSIONS"),
    E(Text::FreeCoins, "FREE COINS"),
    E(Text::CoinsAd, "COINS AD"),
    E(Text::MoreGames, "MORE GAMES"),
    E(Text::Privacy, "PRIVACY"),
    E(Text::Play, "PLAY"),
    E(Text::Loading, "加载中 {0}%"),
    E(Text::QuitQuestion, "Quit the game?"),
    E(Text::Back, "BACK"),
    // Upgrade store
    E(Text::Coins, "COINS"),
    E(Text::Life, "LIFE"),
    E(Text::Buy, "BUY"),
    E(Text::Magnet, "MAGNET"),
    E(Text::JumpBoots, "JUMP BOOTS"),
    E(Text::Flight, "FLIGHT"),
    E(Text::DoubleCoins, "DOUBLE COINS"),
    E(Text::LevelUp, "+"),
    E(Text::LevelsFull, "Full!"),
    E(Text::BuyRefused, "Not enough coins\n(or already Full!)"),
    E(Text::Ok, "OK"),
    // Character store
    E(Text::Previous, "<"),
    E(Text::Next, ">"),
    E(Text::Select, "Select"),
    E(Text::Selected, "Selected"),
    // Coin rewards: the video's prizes and the host's
    E(Text::VideoPrize150, "You won 150 gold!"),
    E(Text::VideoPrize100, "You won 100 gold!"),
    E(Text::VideoPrize250, "You won 250 gold!"),
    E(Text::VideoPrize300, "You won 300 gold!"),
    E(Text::VideoPrize500, "You won 500 gold!"),
    E(Text::VideoPrize1500, "You won 1500 gold!"),
    E(Text::HostPrize150, "你获得了150金币!"),
    E(Text::HostPrize100, "你获得了100金币!"),
    E(Text::HostPrize250, "你获得了250金币!"),
    E(Text::HostPrize300, "你获得了300金币!"),
    E(Text::HostPrize500, "你获得了500金币"),
    E(Text::HostPrize1500, "你获得了1500金币!"),
    // Daily gift
    E(Text::GiftDay1, "第一天: 你的奖励 + 300 金币"),
    E(Text::GiftDay2, "第二天: 你的奖励 + 900 金币"),
    E(Text::GiftDay3, "第三天: 你的奖励 + 1500 金币"),
    E(Text::GiftDay4, "第四天: 你的奖励 + 2000 金币"),
    E(Text::GiftDay5, "第五天: 你的奖励 + 5000 金币"),
    E(Text::NoNetwork, "错误: 没有网络连接"),
    // Missions: the reward of a done mission
    E(Text::MissionSword, "SWORD ADD"),
    E(Text::MissionGold10K, "10K gold"),
    E(Text::MissionGold18K, "18K gold"),
    E(Text::MissionGold20K, "20K gold"),
    E(Text::MissionGold30K, "30K gold"),
    E(Text::MissionGold35K, "35K gold"),
    E(Text::MissionGold45K, "45K gold"),
    E(Text::MissionGold50K, "50K gold"),
    E(Text::MissionGold60K, "60K gold"),
    E(Text::MissionGold65K, "65K gold"),
    E(Text::MissionGold70K, "70K gold"),
    E(Text::MissionGold75K, "75K gold"),
    E(Text::MissionGold80K, "80K gold"),
    E(Text::MissionGold100K, "100K gold"),
    E(Text::MissionGold110K, "110K gold"),
    // Achievement pop-ups
    E(Text::Bonus10KGold, "COMPLETED!\n YOUR BONUS: 10K GOLD."),
    E(Text::Bonus18KGold, "COMPLETED!\n YOUR BONUS: 18K GOLD."),
    E(Text::Bonus20KGold, "COMPLETED!\n YOUR BONUS: 20K GOLD."),
    E(Text::Bonus30KGold, "COMPLETED!\n YOUR BONUS: 30K GOLD."),
    E(Text::Bonus35KGold, "COMPLETED!\n YOUR BONUS: 35K GOLD."),
    E(Text::Bonus45KGold, "COMPLETED!\n YOUR BONUS: 45K GOLD."),
    E(Text::Bonus50KGold, "COMPLETED!\n YOUR BONUS: 50K GOLD."),
    E(Text::Bonus60KGold, "COMPLETED!\n YOUR BONUS: 60K GOLD."),
    E(Text::Bonus65KGold, "COMPLETED!\n YOUR BONUS: 65K GOLD."),
    E(Text::Bonus70KGold, "COMPLETED!\n YOUR BONUS: 70K GOLD."),
    E(Text::Bonus75KGold, "COMPLETED!\n YOUR BONUS: 75K GOLD."),
    E(Text::Bonus80KGold, "COMPLETED!\n YOUR BONUS: 80K GOLD."),
    E(Text::Bonus100KGold, "COMPLETED!\n YOUR BONUS: 100K GOLD."),
    E(Text::Bonus110KGold, "COMPLETED!\n YOUR BONUS: 110K GOLD."),
    E(Text::BonusSword, "COMPLETED!\n YOUR BONUS: SWORD."),
    E(Text::GoldBag, "YAHOO-H!\n BAG +150 GOLD."),
    // The run: HUD, pause, revive, game over
    E(Text::Pause, "PAUSE"),
    E(Text::PauseButton, "II"),
    E(Text::Continue, "CONTINUE"),
    E(Text::Restart, "RESTART"),
    E(Text::ToMenu, "MENU"),
    E(Text::ReviveQuestion, "REVIVE?"),
    E(Text::SaveMe, "SAVE ME"),
    E(Text::WatchAd, "WATCH AD"),
    E(Text::GameOver, "GAME OVER"),
    E(Text::Score, "SCORE"),
    E(Text::Best, "BEST"),
    // First-run hints
    E(Text::HintLane, "左右滑动 换道"),
    E(Text::HintJump, "向上滑动 跳跃"),
    E(Text::HintRoll, "向下滑动 翻滚"),
    E(Text::HintCoins, "跑过金币 收集它们"),
    // Menu answers: refusals, unavailable host pages, balances, and the collectibles' names
    E(Text::NotEnoughCoins, "金币不足"),
    E(Text::UpgradeAtMax, "已经满级"),
    E(Text::LevelMax, "满级"),
    E(Text::NotAvailableHere, "此版本不可用"),
    E(Text::NoVideoReady, "暂无视频"),
    E(Text::LivesOwned, "拥有: {0}"),
    E(Text::BuyCharacterQuestion, "花费 {0} 金币购买这个角色?"),
    E(Text::ItemSword, "剑"),
    E(Text::ItemPig, "小猪"),
    E(Text::ItemBook, "书"),
    E(Text::ItemEmerald, "绿宝石"),
    E(Text::ItemBasket, "篮子"),
    E(Text::ItemWatermelon, "西瓜"),
    E(Text::ItemBomb, "炸弹"),
    E(Text::ItemBow, "弓"),
    E(Text::ItemBottle, "瓶子"),
    E(Text::ItemCake, "蛋糕"),
    E(Text::ItemCleaver, "菜刀"),
    E(Text::ItemDuck, "鸭子"),
    E(Text::ItemEgg, "鸡蛋"),
    E(Text::ItemFirewood, "木柴"),
    E(Text::ItemKey, "钥匙"),
    E(Text::ItemPickaxe, "镐"),
    E(Text::ItemMallet, "木槌"),
    E(Text::ItemMeat, "肉"),
    E(Text::ItemHoe, "锄头"),
    E(Text::ItemRuby, "红宝石"),
    E(Text::ItemHeart, "红心"),
    E(Text::ItemRing, "戒指"),
    E(Text::ItemShovel, "铲子"),
    E(Text::ReviveLives, "生命: {0}"),
    E(Text::ReviveCost, "复活一次需要 1 条生命"),
    E(Text::Watch, "回放"),
    E(Text::ReplayBadge, "回放中 · 点击退出"),
};

// Builds the Chinese table on the first call and returns the same object by reference from then
// on. The language guarantees that a local static is initialised once even if several threads
// arrive together. A process that stays in English doesn't build this table through Get.
const engine::StringTable& Chinese() {
    // The key count is passed along with the list because the list's own length can't show that a
    // key is lacking.
    static const engine::StringTable table(kCount, kChinese);
    return table;
}

// The same texts with the Chinese ones in English.
constexpr engine::StringTable::Entry kEnglish[] = {
    // Main menu
    E(Text::Title, "BLOCKRUN"),
    E(Text::Quit, "QUIT"),
    E(Text::SoundOn, "SOUND ON"),
    E(Text::SoundOff, "SOUND OFF"),
    E(Text::Store, "STORE"),
    E(Text::Characters, "CHARACTERS"),
    E(Text::Missions, "MISSIONS"),
    E(Text::FreeCoins, "FREE COINS"),
    E(Text::CoinsAd, "COINS AD"),
    E(Text::MoreGames, "MORE GAMES"),
    E(Text::Privacy, "PRIVACY"),
    E(Text::Play, "PLAY"),
    E(Text::Loading, "Loading {0}%"),
    E(Text::QuitQuestion, "Quit the game?"),
    E(Text::Back, "BACK"),
    // Upgrade store
    E(Text::Coins, "COINS"),
    E(Text::Life, "LIFE"),
    E(Text::Buy, "BUY"),
    E(Text::Magnet, "MAGNET"),
    E(Text::JumpBoots, "JUMP BOOTS"),
    E(Text::Flight, "FLIGHT"),
    E(Text::DoubleCoins, "DOUBLE COINS"),
    E(Text::LevelUp, "+"),
    E(Text::LevelsFull, "Full!"),
    E(Text::BuyRefused, "Not enough coins\n(or already Full!)"),
    E(Text::Ok, "OK"),
    // Character store
    E(Text::Previous, "<"),
    E(Text::Next, ">"),
    E(Text::Select, "Select"),
    E(Text::Selected, "Selected"),
    // Coin rewards: the video's prizes and the host's
    E(Text::VideoPrize150, "You won 150 gold!"),
    E(Text::VideoPrize100, "You won 100 gold!"),
    E(Text::VideoPrize250, "You won 250 gold!"),
    E(Text::VideoPrize300, "You won 300 gold!"),
    E(Text::VideoPrize500, "You won 500 gold!"),
    E(Text::VideoPrize1500, "You won 1500 gold!"),
    E(Text::HostPrize150, "You got 150 gold!"),
    E(Text::HostPrize100, "You got 100 gold!"),
    E(Text::HostPrize250, "You got 250 gold!"),
    E(Text::HostPrize300, "You got 300 gold!"),
    E(Text::HostPrize500, "You got 500 gold"),
    E(Text::HostPrize1500, "You got 1500 gold!"),
    // Daily gift
    E(Text::GiftDay1, "Day 1: your reward + 300 coins"),
    E(Text::GiftDay2, "Day 2: your reward + 900 coins"),
    E(Text::GiftDay3, "Day 3: your reward + 1500 coins"),
    E(Text::GiftDay4, "Day 4: your reward + 2000 coins"),
    E(Text::GiftDay5, "Day 5: your reward + 5000 coins"),
    E(Text::NoNetwork, "Error: no network connection"),
    // Missions: the reward of a done mission
    E(Text::MissionSword, "SWORD ADD"),
    E(Text::MissionGold10K, "10K gold"),
    E(Text::MissionGold18K, "18K gold"),
    E(Text::MissionGold20K, "20K gold"),
    E(Text::MissionGold30K, "30K gold"),
    E(Text::MissionGold35K, "35K gold"),
    E(Text::MissionGold45K, "45K gold"),
    E(Text::MissionGold50K, "50K gold"),
    E(Text::MissionGold60K, "60K gold"),
    E(Text::MissionGold65K, "65K gold"),
    E(Text::MissionGold70K, "70K gold"),
    E(Text::MissionGold75K, "75K gold"),
    E(Text::MissionGold80K, "80K gold"),
    E(Text::MissionGold100K, "100K gold"),
    E(Text::MissionGold110K, "110K gold"),
    // Achievement pop-ups
    E(Text::Bonus10KGold, "COMPLETED!\n YOUR BONUS: 10K GOLD."),
    E(Text::Bonus18KGold, "COMPLETED!\n YOUR BONUS: 18K GOLD."),
    E(Text::Bonus20KGold, "COMPLETED!\n YOUR BONUS: 20K GOLD."),
    E(Text::Bonus30KGold, "COMPLETED!\n YOUR BONUS: 30K GOLD."),
    E(Text::Bonus35KGold, "COMPLETED!\n YOUR BONUS: 35K GOLD."),
    E(Text::Bonus45KGold, "COMPLETED!\n YOUR BONUS: 45K GOLD."),
    E(Text::Bonus50KGold, "COMPLETED!\n YOUR BONUS: 50K GOLD."),
    E(Text::Bonus60KGold, "COMPLETED!\n YOUR BONUS: 60K GOLD."),
    E(Text::Bonus65KGold, "COMPLETED!\n YOUR BONUS: 65K GOLD."),
    E(Text::Bonus70KGold, "COMPLETED!\n YOUR BONUS: 70K GOLD."),
    E(Text::Bonus75KGold, "COMPLETED!\n YOUR BONUS: 75K GOLD."),
    E(Text::Bonus80KGold, "COMPLETED!\n YOUR BONUS: 80K GOLD."),
    E(Text::Bonus100KGold, "COMPLETED!\n YOUR BONUS: 100K GOLD."),
    E(Text::Bonus110KGold, "COMPLETED!\n YOUR BONUS: 110K GOLD."),
    E(Text::BonusSword, "COMPLETED!\n YOUR BONUS: SWORD."),
    E(Text::GoldBag, "YAHOO-H!\n BAG +150 GOLD."),
    // The run: HUD, pause, revive, game over
    E(Text::Pause, "PAUSE"),
    E(Text::PauseButton, "II"),
    E(Text::Continue, "CONTINUE"),
    E(Text::Restart, "RESTART"),
    E(Text::ToMenu, "MENU"),
    E(Text::ReviveQuestion, "REVIVE?"),
    E(Text::SaveMe, "SAVE ME"),
    E(Text::WatchAd, "WATCH AD"),
    E(Text::GameOver, "GAME OVER"),
    E(Text::Score, "SCORE"),
    E(Text::Best, "BEST"),
    // First-run hints
    E(Text::HintLane, "SWIPE LEFT OR RIGHT\nTO CHANGE LANE"),
    E(Text::HintJump, "SWIPE UP TO JUMP"),
    E(Text::HintRoll, "SWIPE DOWN TO ROLL"),
    E(Text::HintCoins, "RUN INTO COINS\nTO COLLECT THEM"),
    // Menu answers: refusals, unavailable host pages, balances, and the collectibles' names
    E(Text::NotEnoughCoins, "Not enough coins"),
    E(Text::UpgradeAtMax, "Already at MAX"),
    E(Text::LevelMax, "MAX"),
    E(Text::NotAvailableHere, "Not available here"),
    E(Text::NoVideoReady, "No video ready yet"),
    E(Text::LivesOwned, "Owned: {0}"),
    E(Text::BuyCharacterQuestion, "Buy this character for {0} coins?"),
    E(Text::ItemSword, "Sword"),
    E(Text::ItemPig, "Pig"),
    E(Text::ItemBook, "Book"),
    E(Text::ItemEmerald, "Emerald"),
    E(Text::ItemBasket, "Basket"),
    E(Text::ItemWatermelon, "Watermelon"),
    E(Text::ItemBomb, "Bomb"),
    E(Text::ItemBow, "Bow"),
    E(Text::ItemBottle, "Bottle"),
    E(Text::ItemCake, "Cake"),
    E(Text::ItemCleaver, "Cleaver"),
    E(Text::ItemDuck, "Duck"),
    E(Text::ItemEgg, "Egg"),
    E(Text::ItemFirewood, "Firewood"),
    E(Text::ItemKey, "Key"),
    E(Text::ItemPickaxe, "Pickaxe"),
    E(Text::ItemMallet, "Mallet"),
    E(Text::ItemMeat, "Meat"),
    E(Text::ItemHoe, "Hoe"),
    E(Text::ItemRuby, "Ruby"),
    E(Text::ItemHeart, "Heart"),
    E(Text::ItemRing, "Ring"),
    E(Text::ItemShovel, "Shovel"),
    E(Text::ReviveLives, "LIVES: {0}"),
    E(Text::ReviveCost, "A REVIVE COSTS 1 LIFE"),
    E(Text::Watch, "WATCH"),
    E(Text::ReplayBadge, "REPLAY · TAP TO LEAVE"),
};

// The English counterpart, with its own static. If the locale changes during a run, both tables
// exist side by side: switching language replaces neither, so texts taken from the earlier one
// stay valid.
const engine::StringTable& English() {
    // Has the same size as the Chinese table, so one key index fits both and callers needn't know
    // which language they are reading.
    static const engine::StringTable table(kCount, kEnglish);
    return table;
}

} // namespace

// A plain mapping that neither reads nor changes the language remembered by Current, so it can be
// called with any locale id without side effects on the texts shown.
Language GameStrings::ForLocale(std::string_view locale) {
    // Compares just the language part, so the region makes no difference: "zh_CN" and "zh_TW" both
    // give Chinese, while "en_US", "fr_FR" and "C" give English. English is the answer for
    // whatever isn't recognised, so there is no failure to handle.
    return engine::LocaleLanguage(locale) == "zh" ? Language::Chinese : Language::English;
}

// Gives the table of a language named by the caller, whatever the device's locale is. The
// reference is to a static table, so callers may keep it and must not expect a copy.
const engine::StringTable& GameStrings::Table(Language language) {
    // Tests for Chinese alone, so a language added to the enum would read as English until it gets
    // a branch here.
    return language == Language::Chinese ? Chinese() : English();
}

// Returns the remembered language and works it out again on the first call or after the locale
// source's revision number has moved. A change of locale is thus noticed at the next lookup,
// without anyone having to notify this class.
Language GameStrings::Current() {
    // Asking for the locale reads the environment and allocates: it is asked again only when
    // the locale may have changed. Main thread only, as the locale override is.
    static bool chosen = false;
    // The revision that `language` was chosen for. Its starting 0 means nothing by itself, since
    // the source's counter might also be 0 at the first call; `chosen` is what forces the first
    // reading.
    static std::uint64_t revision = 0;
    // The starting value is a placeholder: the first call replaces it before it gets to the
    // return.
    static Language language = Language::English;
    // Tests for a different revision and not for a greater one, so the code depends on the number
    // changing and not on the way it moves.
    if (!chosen || revision != engine::LocaleSource::Revision()) {
        // Stored before the locale is read. If the revision moves during that reading, the stored
        // number is already out of date and the next call chooses again; stored afterwards, the
        // newer number could be kept with the older language.
        revision = engine::LocaleSource::Revision();
        // For a locale named "zh_CN" this stores Language::Chinese. What is kept is an enum value,
        // so nothing here refers to the locale's name once the statement ends.
        language = ForLocale(engine::LocalDate::LocaleName());
        // Set last, so that if the first reading throws, the next call starts over instead of
        // returning the placeholder.
        chosen = true;
    }
    // While the locale stands still, a call costs one revision check and gets straight here, which
    // is cheap enough to do for each text.
    return language;
}

// Asks for the language on each call, so a text fetched after a change of locale comes in the new
// language. Views fetched earlier keep the old wording, so whatever holds on to a text has to
// fetch it again to follow the change. Placeholders come back untouched: Text::Loading gives
// "Loading {0}%" in English, and putting in the number is left to the caller.
std::string_view GameStrings::Get(Text key) {
    // Text::Loading, the thirteenth key, is looked up at index 12. Text::Count must not be passed:
    // its index is one past the last text.
    return Table(Current()).Get(static_cast<std::size_t>(key));
}

} // namespace content
