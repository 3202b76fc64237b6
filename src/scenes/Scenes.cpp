#include "scenes/Scenes.h"

#include "scenes/MainScene.h"
#include "scenes/MenuScene.h"

namespace scenes {

void RegisterScenes(engine::SceneManager& manager) {
    // Each load gets new steps: the steps of one load share a build state that must not
    // reach the next load (the menu's character textures once doubled on a second visit).
    manager.Register(kMenuSceneIndex, kMenuSceneName, engine::SceneManager::StepsFactory(MenuSceneSteps));
    manager.Register(kMainSceneIndex, kMainSceneName, engine::SceneManager::StepsFactory(MainSceneSteps));
    // The run's six build steps take some 30 ms together the first time (under 10 ms each): two
    // at each end of frame load it in three frames instead of six, and the menu's progress bar
    // still moves on twice before the run shows.
    manager.SetStepsPerFrame(2);
}

} // namespace scenes
