#pragma once
// The menu's two character models: the turntable model in the middle (the character shop's
// browsing view and the selection; it plays the menu clips Idle, Idle2 and Select) and the
// smaller second model beside it, which shows the selection only. Both are the shared
// character figure with the accessories the character shop shows and hides.

#include <memory>
#include <vector>

#include "platform/Scene.h"
#include "platform/Texture.h"

namespace scenes {

/// The accessories one model wears, each hidden until the shop switches it on.
struct MenuAccessories {
    engine::GameObject* kruk = nullptr;
    engine::GameObject* cap = nullptr;
    engine::GameObject* spectate = nullptr;
};

/// What the rest of the menu wires to the models (the character shop's fields).
struct MenuCharacterParts {
    /// The turntable model's root: browsing view and selection.
    engine::GameObject* shown = nullptr;
    /// The second model's root: the selection only.
    engine::GameObject* companion = nullptr;
    /// Worn by the turntable model while browsing.
    MenuAccessories browseAccessories;
    /// Worn by the second model for the selection.
    MenuAccessories selectedAccessories;
    /// The turntable model's hair and sword (the sword keeps its own untextured material).
    engine::GameObject* hair = nullptr;
    engine::GameObject* sword = nullptr;
    /// Every character's skin, character 1 first.
    std::vector<std::shared_ptr<const engine::Texture>> skins;
};

/// Builds both models, the turntable model's clips and animation selection, and the turntable
/// that turns it.
MenuCharacterParts BuildMenuCharacters(engine::Scene& scene);

} // namespace scenes
