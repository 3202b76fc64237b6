#include "pickups/CollectibleCatalogue.h"

namespace {

// The sword pays no coins: its reward is the sword shown with the menu character.
constexpr std::array<CollectibleRow, CollectibleCatalogue::kCount> kRows{{
    {"Sword", "Swords", "sw", "swordEffectIco", 100, 4, "SWORD ADD", 0},
    {"Pig", "Pigs", "pg", "pigEffectIco", 35, 24, "20K gold", 20000},
    {"Book", "Books", "bk", "bookEffectIco", 60, 21, "50K gold", 50000},
    {"Emerald", "Emeralds", "em", "emeraldEffectIco", 30, 22, "18K gold", 18000},
    {"Korz", "Korzs", "kz", "korzEffectIco", 40, 23, "50K gold", 50000},
    {"Arbuz", "Arbuzs", "az", "arbuzEffectIco", 70, 3, "30K gold", 30000},
    {"Bomb", "Bombs", "bb", "bombEffectIco", 50, 2, "35K gold", 35000},
    {"Bow", "Bows", "bw", "bowEffectIco", 80, 9, "80K gold", 80000},
    {"Butl", "Butls", "bl", "bultEffectIco", 90, 10, "50K gold", 50000},
    {"Cake", "Cakes", "ce", "cakeEffectIco", 120, 6, "70K gold", 70000},
    {"Cleaver", "Cleavers", "cr", "cleaverEffectIco", 70, 11, "65K gold", 65000},
    {"Duck", "Ducks", "dk", "duckEffectIco", 15, 7, "10K gold", 10000},
    {"Egg", "Eggs", "eg", "eggEffectIco", 40, 1, "10K gold", 10000},
    {"Firewood", "Firewoods", "wd", "firewoodEffectIco", 90, 12, "110K gold", 110000},
    {"Key", "Keys", "ky", "keyEffectIco", 80, 5, "50K gold", 50000},
    {"Kirpa", "Kirpas", "ka", "kirkaEffectIco", 85, 8, "75K gold", 75000},
    {"Mallet", "Mallets", "mt", "malletEffectIco", 85, 13, "60K gold", 60000},
    {"Meat", "Meats", "mat", "meatEffectIco", 20, 14, "30K gold", 30000},
    {"Motyka", "Motykas", "ma", "motykaEffectIco", 30, 15, "10K gold", 10000},
    {"Rub1", "Rub1s", "r1", "rub1EffectIco", 100, 16, "100K gold", 100000},
    {"Rub2", "Rub2s", "r2", "rub2EffectIco", 100, 17, "100K gold", 100000},
    {"Rub3", "Rub3s", "r3", "rub3EffectIco", 100, 18, "100K gold", 100000},
    {"Shovel", "Shovels", "sl", "shovelEffectIco", 50, 19, "45K gold", 45000},
}};

} // namespace

const std::array<CollectibleRow, CollectibleCatalogue::kCount>& CollectibleCatalogue::Rows() {
    return kRows;
}

const CollectibleRow* CollectibleCatalogue::Find(std::string_view tag) {
    for (const CollectibleRow& row : kRows) {
        if (row.tag == tag) return &row;
    }
    return nullptr;
}
