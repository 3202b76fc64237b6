#pragma once
// The game's scenes by build index: 0 the menu, 1 the run ("main").

#include "platform/SceneManager.h"

namespace scenes {

/// Registers every scene that exists in this build with `manager`.
void RegisterScenes(engine::SceneManager& manager);

} // namespace scenes
