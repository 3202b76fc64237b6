/*
 * Gives the message and picture name for an achievement pop-up id. The table is read by position,
 * so its rows must stay in id order without gaps. Apart from 20, the gold bag, each id also
 * appears in one row of CollectibleCatalogue, and the two tables must agree on it.
 */
#include "pickups/AchievementPopups.h"

#include <array>

namespace {

// Indexed by id - 1. The amounts are the rewards of the catalogue; the gold bag reads "+150"
// even when double coins made it pay 300.
constexpr std::array<AchievementPopup, 24> kPopups{{
    {1, content::Text::Bonus10KGold, "eggEffectIco"},
    {2, content::Text::Bonus35KGold, "bombEffectIco"},
    {3, content::Text::Bonus30KGold, "arbuzEffectIco"},
    {4, content::Text::BonusSword, "swordEffectIco"},
    {5, content::Text::Bonus50KGold, "keyEffectIco"},
    {6, content::Text::Bonus70KGold, "cakeEffectIco"},
    {7, content::Text::Bonus10KGold, "duckEffectIco"},
    {8, content::Text::Bonus75KGold, "kirkaEffectIco"},
    {9, content::Text::Bonus80KGold, "bowEffectIco"},
    {10, content::Text::Bonus50KGold, "bultEffectIco"},
    {11, content::Text::Bonus65KGold, "cleaverEffectIco"},
    {12, content::Text::Bonus110KGold, "firewoodEffectIco"},
    {13, content::Text::Bonus60KGold, "malletEffectIco"},
    {14, content::Text::Bonus30KGold, "meatEffectIco"},
    {15, content::Text::Bonus10KGold, "motykaEffectIco"},
    {16, content::Text::Bonus100KGold, "rub1EffectIco"},
    {17, content::Text::Bonus100KGold, "rub2EffectIco"},
    {18, content::Text::Bonus100KGold, "rub3EffectIco"},
    {19, content::Text::Bonus45KGold, "shovelEffectIco"},
    {20, content::Text::GoldBag, "bagGold"},
    {21, content::Text::Bonus50KGold, "bookEffectIco"},
    {22, content::Text::Bonus18KGold, "emeraldEffectIco"},
    {23, content::Text::Bonus50KGold, "korzEffectIco"},
    {24, content::Text::Bonus20KGold, "pigEffectIco"},
}};

} // namespace

const AchievementPopup* AchievementPopups::Find(std::int32_t id) {
    // Checked before the cast below, which would turn an id of 0 into a huge index.
    if (id < kFirstId || id > kLastId) return nullptr;
    // Id 1 reads index 0, and id 20 reads index 19, the gold bag. The pointer refers to a static
    // constant and stays valid.
    return &kPopups[static_cast<std::size_t>(id - kFirstId)];
}
