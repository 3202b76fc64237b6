#pragma once
// The game-over panel's WATCH button: plays the run that just ended again (GameControll::Watch).

#include "platform/Scene.h"

class GameControll;

namespace engine {
class Transform;
}

namespace scenes {

/// Adds the WATCH button, bound to operation "Watch", below the panel's restart and menu
/// buttons on `gameOverPanel`.
void AddWatchButton(engine::Scene& scene, engine::Transform* gameOverPanel, GameControll& control);

} // namespace scenes
