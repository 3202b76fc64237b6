#include "scenes/Scenes.h"

#include "scenes/MainScene.h"
#include "scenes/MenuScene.h"

namespace scenes {

void RegisterScenes(engine::SceneManager& manager) {
    manager.Register(kMenuSceneIndex, kMenuSceneName, MenuSceneSteps());
    manager.Register(kMainSceneIndex, kMainSceneName, MainSceneSteps());
}

} // namespace scenes
