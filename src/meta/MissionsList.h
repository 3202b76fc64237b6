#pragma once
// The missions list of the menu scene: one label per collection mission, showing the progress
// ("37 / 100") or, once the target is reached, the reward label. Showing a finished mission
// for the first time pays its reward into the coin total and marks it paid, so each reward is
// paid once over the life of the saved data. Its creation also writes the first-launch defaults
// of the collection keys and of the lives count.

#include <array>
#include <cstddef>

#include "pickups/CollectibleCatalogue.h"
#include "platform/Behaviour.h"

namespace engine {
class UiText;
}

class MissionsList : public engine::Behaviour {
public:
    // One label per mission (scene data), in catalogue order.
    engine::UiText* sword = nullptr;   ///< "Sword"
    engine::UiText* pig = nullptr;     ///< "Pig"
    engine::UiText* book = nullptr;    ///< "Book"
    engine::UiText* emerald = nullptr; ///< "Emerald"
    engine::UiText* korz = nullptr;    ///< "Korz"
    engine::UiText* arbuz = nullptr;   ///< "Arbuz"
    engine::UiText* bomb = nullptr;    ///< "Bomb"
    engine::UiText* bow = nullptr;     ///< "Bow"
    engine::UiText* butl = nullptr;    ///< "Butl"
    engine::UiText* cake = nullptr;    ///< "Cake"
    engine::UiText* cleaver = nullptr; ///< "Cleaver"
    engine::UiText* duck = nullptr;    ///< "Duck"
    engine::UiText* egg = nullptr;     ///< "Egg"
    engine::UiText* wood = nullptr;    ///< "Firewood"
    engine::UiText* key = nullptr;     ///< "Key"
    engine::UiText* kirpa = nullptr;   ///< "Kirpa"
    engine::UiText* mallet = nullptr;  ///< "Mallet"
    engine::UiText* meat = nullptr;    ///< "Meat"
    engine::UiText* motyka = nullptr;  ///< "Motyka"
    engine::UiText* r1 = nullptr;      ///< "Rub1"
    engine::UiText* r2 = nullptr;      ///< "Rub2"
    engine::UiText* r3 = nullptr;      ///< "Rub3"
    engine::UiText* shovel = nullptr;  ///< "Shovel"

    /// The label fields in catalogue order (row i of CollectibleCatalogue::Rows() uses entry i),
    /// for scene builders that fill them in a loop.
    std::array<engine::UiText**, CollectibleCatalogue::kCount> Labels();

    /// Scene data: a label for each catalogue row.
    void CheckSceneData(engine::SceneDataCheck& out) const override;
    /// Creation: the first-launch defaults, written only while "Pigs" is missing.
    void Awake() override;
    /// First frame: every label, and the reward of every finished, unpaid mission.
    void Start() override;

    /// Writes the first-launch defaults (what Awake does).
    static void WriteFirstLaunchDefaults();
};
