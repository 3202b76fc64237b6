#pragma once
// Hides objects that must exist while the scene's creation entries run but start hidden: the
// menu's missions list writes the first-launch defaults at creation and pays on its first
// frame, which must wait until the user opens its window. Its creation entry runs after every
// other one, so it is added last.

#include <vector>

#include "platform/Behaviour.h"

namespace engine {
class GameObject;
}

namespace scenes {

class HideAfterCreation : public engine::Behaviour {
public:
    /// The objects to hide (scene data).
    std::vector<engine::GameObject*> targets;

    /// Hides every target.
    void Awake() override;
};

} // namespace scenes
