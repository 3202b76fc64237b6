#include "scenes/Scenes.h"

#include "scenes/MainScene.h"

namespace scenes {

void RegisterScenes(engine::SceneManager& manager) {
    // Index 0, "menu", is registered here once its builder exists.
    manager.Register(kMainSceneIndex, kMainSceneName, MainSceneSteps());
}

} // namespace scenes
