/*
 * Holds the constant table that ties a collectible's object tag to its saved keys, picture,
 * pop-up, mission text and coin reward. Callers either walk all rows or look one up by tag. The
 * saved key strings must match those in SavedKeys exactly, and the rows follow the same order as
 * its two lists.
 */
#include "pickups/CollectibleCatalogue.h"

namespace {

// The sword pays no coins: its reward is the sword shown with the menu character.
constexpr std::array<CollectibleRow, CollectibleCatalogue::kCount> kRows{{
    {"Sword", "Swords", "sw", "swordEffectIco", 100, 4, content::Text::MissionSword, 0},
    {"Pig", "Pigs", "pg", "pigEffectIco", 35, 24, content::Text::MissionGold20K, 20000},
    {"Book", "Books", "bk", "bookEffectIco", 60, 21, content::Text::MissionGold50K, 50000},
    {"Emerald", "Emeralds", "em", "emeraldEffectIco", 30, 22, content::Text::MissionGold18K, 18000},
    {"Korz", "Korzs", "kz", "korzEffectIco", 40, 23, content::Text::MissionGold50K, 50000},
    {"Arbuz", "Arbuzs", "az", "arbuzEffectIco", 70, 3, content::Text::MissionGold30K, 30000},
    {"Bomb", "Bombs", "bb", "bombEffectIco", 50, 2, content::Text::MissionGold35K, 35000},
    {"Bow", "Bows", "bw", "bowEffectIco", 80, 9, content::Text::MissionGold80K, 80000},
    {"Butl", "Butls", "bl", "bultEffectIco", 90, 10, content::Text::MissionGold50K, 50000},
    {"Cake", "Cakes", "ce", "cakeEffectIco", 120, 6, content::Text::MissionGold70K, 70000},
    {"Cleaver", "Cleavers", "cr", "cleaverEffectIco", 70, 11, content::Text::MissionGold65K, 65000},
    {"Duck", "Ducks", "dk", "duckEffectIco", 15, 7, content::Text::MissionGold10K, 10000},
    {"Egg", "Eggs", "eg", "eggEffectIco", 40, 1, content::Text::MissionGold10K, 10000},
    {"Firewood", "Firewoods", "wd", "firewoodEffectIco", 90, 12, content::Text::MissionGold110K, 110000},
    {"Key", "Keys", "ky", "keyEffectIco", 80, 5, content::Text::MissionGold50K, 50000},
    {"Kirpa", "Kirpas", "ka", "kirkaEffectIco", 85, 8, content::Text::MissionGold75K, 75000},
    {"Mallet", "Mallets", "mt", "malletEffectIco", 85, 13, content::Text::MissionGold60K, 60000},
    {"Meat", "Meats", "mat", "meatEffectIco", 20, 14, content::Text::MissionGold30K, 30000},
    {"Motyka", "Motykas", "ma", "motykaEffectIco", 30, 15, content::Text::MissionGold10K, 10000},
    {"Rub1", "Rub1s", "r1", "rub1EffectIco", 100, 16, content::Text::MissionGold100K, 100000},
    {"Rub2", "Rub2s", "r2", "rub2EffectIco", 100, 17, content::Text::MissionGold100K, 100000},
    {"Rub3", "Rub3s", "r3", "rub3EffectIco", 100, 18, content::Text::MissionGold100K, 100000},
    {"Shovel", "Shovels", "sl", "shovelEffectIco", 50, 19, content::Text::MissionGold45K, 45000},
}};

} // namespace

// Hands out the table itself, not a copy, so references to its rows stay valid for the whole run.
const std::array<CollectibleRow, CollectibleCatalogue::kCount>& CollectibleCatalogue::Rows() {
    return kRows;
}

// Compares the exact, case-sensitive tag, row by row: "Rub2" is found at the 21st row, while
// "Rub2s" is a counter key and gives null. Null is an ordinary answer, which CoinRotation relies
// on to pass over objects that are not collectibles. Tags must be unique, since the first match
// wins.
const CollectibleRow* CollectibleCatalogue::Find(std::string_view tag) {
    for (const CollectibleRow& row : kRows) {
        if (row.tag == tag) return &row;
    }
    return nullptr;
}
