/*
 * Builds the table of saved keys at compile time and answers look-ups in it. BuildRegistry joins
 * single rows with the counter key and mission code lists, and Find and All read the result.
 * Everything returned refers to static constants, so it stays valid for the whole run.
 */
#include "persistence/SavedKeys.h"

#include <array>

namespace {

using enum SavedKeyType;
using enum SavedKeyGroup;

// Paired by position with kMissionCodes, so both lists must change together: index 5 is "Arbuzs"
// here and "az" there. An entry too few would compile and leave an empty key at the end.
constexpr std::array<std::string_view, SavedKeys::kCollectibleCount> kCounterKeys = {
    "Swords",  "Pigs",  "Books",    "Emeralds", "Korzs", "Arbuzs",    "Bombs",   "Bows",
    "Butls",   "Cakes", "Cleavers", "Ducks",    "Eggs",  "Firewoods", "Keys",    "Kirpas",
    "Mallets", "Meats", "Motykas",  "Rub1s",    "Rub2s", "Rub3s",     "Shovels",
};

constexpr std::array<std::string_view, SavedKeys::kCollectibleCount> kMissionCodes = {
    "sw", "pg", "bk", "em", "kz", "az",  "bb", "bw", "bl", "ce", "cr", "dk",
    "eg", "wd", "ky", "ka", "mt", "mat", "ma", "r1", "r2", "r3", "sl",
};

constexpr SavedKey IntKey(std::string_view key, SavedKeyGroup group, std::int32_t missing = 0) {
    return {key, Int, group, missing, 0.0f, {}};
}

// The rows add up to kCount: 8 core, 15 characters, the selected player, 2 for the daily gift, 23
// counters, 23 missions and 1 for hints make 73. A new key needs kCount raised with it.
constexpr std::array<SavedKey, SavedKeys::kCount> BuildRegistry() {
    std::array<SavedKey, SavedKeys::kCount> rows{};
    std::size_t n = 0;
    rows[n++] = IntKey("Coins", Core);
    rows[n++] = IntKey("Potatos", Core);
    rows[n++] = {"HighScore", Float, Core, 0, 0.0f, {}};
    // Missing counts as sound on; the readers that meet it missing store 1.
    rows[n++] = IntKey("Mute", Core, 1);
    rows[n++] = IntKey("m_LvL", Core);
    rows[n++] = IntKey("b_LvL", Core);
    rows[n++] = IntKey("k_LvL", Core);
    rows[n++] = IntKey("d_LvL", Core);
    constexpr std::array<std::string_view, 15> characters = {
        "Character1",  "Character2",  "Character3",  "Character4",  "Character5",
        "Character6",  "Character7",  "Character8",  "Character9",  "Character10",
        "Character11", "Character12", "Character13", "Character14", "Character15",
    };
    for (std::string_view c : characters)
        rows[n++] = IntKey(c, Shop);
    rows[n++] = IntKey("Player", Shop); // reads 0, which shows character 1's skin
    rows[n++] = IntKey("DaysCount", DailyGift);
    rows[n++] = {"LastGiftDateTime", Text, DailyGift, 0, 0.0f, {}};
    for (std::string_view c : kCounterKeys)
        rows[n++] = IntKey(c, Counter);
    for (std::string_view m : kMissionCodes)
        rows[n++] = IntKey(m, Mission);
    // One bit per first-run hint the player has done (FirstRunHints); missing: none done yet.
    rows[n++] = IntKey("HintsDone", Hints);
    // Catches too few rows; one too many already fails above, since writing past the array is not
    // allowed in a constant expression.
    if (n != rows.size()) throw "the registry must fill every row"; // fails the constant evaluation
    return rows;
}

constexpr std::array<SavedKey, SavedKeys::kCount> kRegistry = BuildRegistry();

} // namespace

std::span<const SavedKey> SavedKeys::All() {
    return kRegistry;
}

const SavedKey* SavedKeys::Find(std::string_view key) {
    for (const SavedKey& row : kRegistry) {
        if (row.key == key) return &row;
    }
    return nullptr;
}

std::span<const std::string_view> SavedKeys::CounterKeys() {
    return kCounterKeys;
}

std::span<const std::string_view> SavedKeys::MissionCodes() {
    return kMissionCodes;
}

std::string_view SavedKeys::TypeName(SavedKeyType type) {
    switch (type) {
    case Int:
        return "int";
    case Float:
        return "float";
    case Text:
        return "text";
    }
    // Reached only by a value that is none of the enumerators.
    return "?";
}
