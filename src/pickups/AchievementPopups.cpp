#include "pickups/AchievementPopups.h"

#include <array>

namespace {

// Indexed by id - 1. The amounts are the rewards of the catalogue; the gold bag reads "+150"
// even when double coins made it pay 300.
constexpr std::array<AchievementPopup, 24> kPopups{{
    {1, "COMPLETED!\n YOUR BONUS: 10K GOLD.", "eggEffectIco"},
    {2, "COMPLETED!\n YOUR BONUS: 35K GOLD.", "bombEffectIco"},
    {3, "COMPLETED!\n YOUR BONUS: 30K GOLD.", "arbuzEffectIco"},
    {4, "COMPLETED!\n YOUR BONUS: SWORD.", "swordEffectIco"},
    {5, "COMPLETED!\n YOUR BONUS: 50K GOLD.", "keyEffectIco"},
    {6, "COMPLETED!\n YOUR BONUS: 70K GOLD.", "cakeEffectIco"},
    {7, "COMPLETED!\n YOUR BONUS: 10K GOLD.", "duckEffectIco"},
    {8, "COMPLETED!\n YOUR BONUS: 75K GOLD.", "kirkaEffectIco"},
    {9, "COMPLETED!\n YOUR BONUS: 80K GOLD.", "bowEffectIco"},
    {10, "COMPLETED!\n YOUR BONUS: 50K GOLD.", "bultEffectIco"},
    {11, "COMPLETED!\n YOUR BONUS: 65K GOLD.", "cleaverEffectIco"},
    {12, "COMPLETED!\n YOUR BONUS: 110K GOLD.", "firewoodEffectIco"},
    {13, "COMPLETED!\n YOUR BONUS: 60K GOLD.", "malletEffectIco"},
    {14, "COMPLETED!\n YOUR BONUS: 30K GOLD.", "meatEffectIco"},
    {15, "COMPLETED!\n YOUR BONUS: 10K GOLD.", "motykaEffectIco"},
    {16, "COMPLETED!\n YOUR BONUS: 100K GOLD.", "rub1EffectIco"},
    {17, "COMPLETED!\n YOUR BONUS: 100K GOLD.", "rub2EffectIco"},
    {18, "COMPLETED!\n YOUR BONUS: 100K GOLD.", "rub3EffectIco"},
    {19, "COMPLETED!\n YOUR BONUS: 45K GOLD.", "shovelEffectIco"},
    {20, "YAHOO-H!\n BAG +150 GOLD.", "bagGold"},
    {21, "COMPLETED!\n YOUR BONUS: 50K GOLD.", "bookEffectIco"},
    {22, "COMPLETED!\n YOUR BONUS: 18K GOLD.", "emeraldEffectIco"},
    {23, "COMPLETED!\n YOUR BONUS: 50K GOLD.", "korzEffectIco"},
    {24, "COMPLETED!\n YOUR BONUS: 20K GOLD.", "pigEffectIco"},
}};

} // namespace

const AchievementPopup* AchievementPopups::Find(std::int32_t id) {
    if (id < kFirstId || id > kLastId) return nullptr;
    return &kPopups[static_cast<std::size_t>(id - kFirstId)];
}
