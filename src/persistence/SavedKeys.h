#pragma once
// The index of every key the game saves through ProtectedPrefs, in one constant table: type, what a
// reader gets while the key is missing, and the group it belongs to.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

/// How a saved key is written and read.
enum class SavedKeyType { Int, Float, Text };

/// Which part of the game a saved key belongs to.
enum class SavedKeyGroup {
    Core,      ///< coins, lives, best score, sound, upgrade levels
    Shop,      ///< owned characters and the selected one
    DailyGift, ///< the daily gift ladder
    Counter,   ///< collected count of a collectible kind
    Mission,   ///< paid flag of a collection mission
    Hints,     ///< which first-run hints the player has done
};

/// One row of the registry.
struct SavedKey {
    std::string_view key;         ///< exact, case-sensitive key
    SavedKeyType type;            ///< how it is written and read
    SavedKeyGroup group;          ///< the part of the game it belongs to
    std::int32_t intDefault;      ///< Int: what a reader gets while missing
    float floatDefault;           ///< Float: what a reader gets while missing
    std::string_view textDefault; ///< Text: what a reader gets while missing
};

class SavedKeys {
public:
    /// Number of saved keys.
    static constexpr std::size_t kCount = 73;
    /// Number of collectible kinds (each has a counter key and a mission code).
    static constexpr std::size_t kCollectibleCount = 23;

    /// Every saved key, in registry order.
    static std::span<const SavedKey> All();
    /// The row of `key` (exact comparison), or null when it is not a saved key.
    static const SavedKey* Find(std::string_view key);
    /// The 23 counter keys, in catalogue order.
    static std::span<const std::string_view> CounterKeys();
    /// The 23 mission codes, in the same order as the counter keys.
    static std::span<const std::string_view> MissionCodes();
    /// "int", "float" or "text".
    static std::string_view TypeName(SavedKeyType type);
};
