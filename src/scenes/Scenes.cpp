#include "scenes/Scenes.h"

#include "scenes/MainScene.h"
#include "scenes/MenuScene.h"

namespace scenes {

void RegisterScenes(engine::SceneManager& manager) {
    // Each load gets new steps: the steps of one load share a build state that must not
    // reach the next load (the menu's character textures once doubled on a second visit).
    manager.Register(kMenuSceneIndex, kMenuSceneName, engine::SceneManager::StepsFactory(MenuSceneSteps));
    manager.Register(kMainSceneIndex, kMainSceneName, engine::SceneManager::StepsFactory(MainSceneSteps));
}

} // namespace scenes
