#pragma once
// Every text the game shows, in the device's language: Chinese for a Chinese locale (any "zh"
// one), English for every other and for "C" / "POSIX". The Chinese table holds the texts the
// game was first made with (its English labels among them); the English table holds the same
// with the Chinese texts translated. The language is chosen from the locale of dates
// (LocalDate::LocaleName) at the first lookup, and again whenever that locale may have changed.
// A text with a number to put in writes it as "{0}" (engine::FormatText).

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/StringTable.h"

namespace content {

/// The key of a shown text.
enum class Text : std::uint16_t {
    // Main menu
    Title,
    Quit,
    SoundOn,
    SoundOff,
    Store,
    Characters,
    Missions,
    FreeCoins,
    CoinsAd,
    MoreGames,
    Privacy,
    Play,
    Loading,
    QuitQuestion,
    Back,
    // Upgrade store
    Coins,
    Life,
    Buy,
    Magnet,
    JumpBoots,
    Flight,
    DoubleCoins,
    LevelUp,
    LevelsFull,
    BuyRefused,
    Ok,
    // Character store
    Previous,
    Next,
    Select,
    Selected,
    // Coin rewards: the video's prizes and the host's
    VideoPrize150,
    VideoPrize100,
    VideoPrize250,
    VideoPrize300,
    VideoPrize500,
    VideoPrize1500,
    HostPrize150,
    HostPrize100,
    HostPrize250,
    HostPrize300,
    HostPrize500,
    HostPrize1500,
    // Daily gift
    GiftDay1,
    GiftDay2,
    GiftDay3,
    GiftDay4,
    GiftDay5,
    NoNetwork,
    // Missions: the reward of a done mission
    MissionSword,
    MissionGold10K,
    MissionGold18K,
    MissionGold20K,
    MissionGold30K,
    MissionGold35K,
    MissionGold45K,
    MissionGold50K,
    MissionGold60K,
    MissionGold65K,
    MissionGold70K,
    MissionGold75K,
    MissionGold80K,
    MissionGold100K,
    MissionGold110K,
    // Achievement pop-ups
    Bonus10KGold,
    Bonus18KGold,
    Bonus20KGold,
    Bonus30KGold,
    Bonus35KGold,
    Bonus45KGold,
    Bonus50KGold,
    Bonus60KGold,
    Bonus65KGold,
    Bonus70KGold,
    Bonus75KGold,
    Bonus80KGold,
    Bonus100KGold,
    Bonus110KGold,
    BonusSword,
    GoldBag,
    // The run: HUD, pause, revive, game over
    Pause,
    PauseButton,
    Continue,
    Restart,
    ToMenu,
    ReviveQuestion,
    SaveMe,
    WatchAd,
    GameOver,
    Score,
    Best,
    // First-run hints: one per gesture, shown before the first obstacle that needs it
    HintLane,
    HintJump,
    HintRoll,
    HintCoins,
    // Menu answers: refusals, unavailable host pages, balances, and the collectibles' names
    NotEnoughCoins,
    UpgradeAtMax,
    LevelMax,
    NotAvailableHere,
    NoVideoReady,
    LivesOwned,
    BuyCharacterQuestion,
    ItemSword,
    ItemPig,
    ItemBook,
    ItemEmerald,
    ItemBasket,
    ItemWatermelon,
    ItemBomb,
    ItemBow,
    ItemBottle,
    ItemCake,
    ItemCleaver,
    ItemDuck,
    ItemEgg,
    ItemFirewood,
    ItemKey,
    ItemPickaxe,
    ItemMallet,
    ItemMeat,
    ItemHoe,
    ItemRuby,
    ItemHeart,
    ItemRing,
    ItemShovel,
    /// The lives saved, on the revive offer ("{0}" the number).
    ReviveLives,
    /// What a revive takes.
    ReviveCost,
    // The game-over button that plays the last run again
    Watch,
    // Shown while a replay plays in the window
    ReplayBadge,
    /// The number of keys, not a text.
    Count
};

/// The languages the game is written in.
enum class Language { English, Chinese };

class GameStrings {
public:
    /// The text of `key` in the language in use. The view stays valid for the whole process.
    static std::string_view Get(Text key);
    /// The language in use.
    static Language Current();
    /// The language of a locale id: Chinese for "zh" and every "zh_..." one, English otherwise.
    static Language ForLocale(std::string_view locale);
    /// The table of `language`.
    static const engine::StringTable& Table(Language language);
};

} // namespace content
