#include "meta/MissionsList.h"

#include <string>
#include <string_view>

#include "content/GameStrings.h"
#include "meta/CoinTotal.h"
#include "persistence/ProtectedPrefs.h"
#include "platform/SceneDataCheck.h"
#include "platform/UiText.h"

std::array<engine::UiText**, CollectibleCatalogue::kCount> MissionsList::Labels() {
    return {&sword, &pig,  &book, &emerald, &korz,   &arbuz, &bomb,   &bow, &butl, &cake, &cleaver, &duck,
            &egg,   &wood, &key,  &kirpa,   &mallet, &meat,  &motyka, &r1,  &r2,   &r3,   &shovel};
}

void MissionsList::WriteFirstLaunchDefaults() {
    // "Pigs" marks the defaults as written (or a pig as counted): then nothing is written,
    // lives included.
    if (ProtectedPrefs::HasKey("Pigs")) return;
    ProtectedPrefs::SetInt("Pigs", 0);
    static constexpr std::string_view kCodes[] = {"sw", "pg",  "bk", "em", "kz", "az", "bb", "bw",
                                                  "bl", "ce",  "cr", "dk", "eg", "wd", "ky", "ka",
                                                  "mt", "mat", "ma", "r1", "r2", "r3", "sl"};
    // "Swords" is not among them: it comes into being with the first sword picked up.
    static constexpr std::string_view kCounters[] = {
        "Bombs",    "Korzs",   "Emeralds", "Books",     "Bows",  "Butls",   "Cakes",
        "Cleavers", "Ducks",   "Eggs",     "Firewoods", "Keys",  "Kirpas",  "Mallets",
        "Meats",    "Motykas", "Rub1s",    "Rub2s",     "Rub3s", "Shovels", "Arbuzs"};
    for (std::string_view k : kCodes) {
        if (!ProtectedPrefs::HasKey(k)) ProtectedPrefs::SetInt(k, 0);
    }
    for (std::string_view k : kCounters) {
        if (!ProtectedPrefs::HasKey(k)) ProtectedPrefs::SetInt(k, 0);
    }
    if (!ProtectedPrefs::HasKey("Potatos")) ProtectedPrefs::SetInt("Potatos", 1);
}

void MissionsList::Awake() {
    WriteFirstLaunchDefaults();
}

void MissionsList::Start() {
    const auto& rows = CollectibleCatalogue::Rows();
    auto labels = Labels();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const CollectibleRow& row = rows[i];
        engine::UiText* label = *labels[i];
        std::int32_t count = ProtectedPrefs::GetInt(row.counterKey);
        if (count >= row.target) {
            if (label) label->text = content::GameStrings::Get(row.rewardLabel);
            // Paid once, whichever game process on the same saved data gets there first.
            if (ProtectedPrefs::ReplaceInt(row.missionCode, 0, 1, 0)) {
                // The sword's reward is the sword itself: the coin total is not touched.
                if (row.rewardCoins != 0) CoinTotal::Add(row.rewardCoins);
            }
        } else if (label) {
            label->text = std::to_string(count) + " / " + std::to_string(row.target);
        }
    }
}

void MissionsList::CheckSceneData(engine::SceneDataCheck& out) const {
    // Labels() hands the fields out for filling; here they are only read.
    const auto labels = const_cast<MissionsList&>(*this).Labels();
    for (std::size_t i = 0; i < labels.size(); ++i) {
        if (!*labels[i])
            out.Add(gameObject(), "MissionsList label of \"" +
                                      std::string(CollectibleCatalogue::Rows()[i].tag) + "\" is not set");
    }
}
