#pragma once
// The look of one upgrade row of the store once its power-up is at the top level: the level
// bar, filled by the menu, gets its "MAX" mark and the row's "+" button turns grey, so a full
// upgrade reads as full before it is pressed. It follows the bar's fill, which the menu sets
// from the saved level.

#include <glm/vec4.hpp>

#include "platform/Behaviour.h"

namespace engine {
class GameObject;
class UiImage;
} // namespace engine

namespace scenes {

class UpgradeRowState : public engine::Behaviour {
public:
    /// The level bar's fill (scene data).
    engine::UiImage* bar = nullptr;
    /// Shown over the bar while it is full (scene data).
    engine::GameObject* maxMark = nullptr;
    /// The row's buy button image, greyed while full (scene data).
    engine::UiImage* buyButton = nullptr;
    /// The buy button's colours.
    glm::vec4 openColor{1.0f};
    glm::vec4 fullColor{0.35f, 0.35f, 0.4f, 1.0f};

    /// The bar is full (the top level).
    bool full() const;

    void Update() override;
    void CheckSceneData(engine::SceneDataCheck& out) const override;
};

} // namespace scenes
