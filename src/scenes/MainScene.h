#pragma once
// Scene 1, "main": the run. The builder makes the track, the runner, the camera rig, the
// chaser, the world-bend driver, the sound manager and the UI, then checks the result.

#include <string>
#include <vector>

#include "platform/Scene.h"
#include "platform/SceneManager.h"

namespace scenes {

/// Build index and name of the run scene.
inline constexpr int kMainSceneIndex = 1;
inline constexpr const char* kMainSceneName = "main";

/// The build steps of one load of the run scene, for an asynchronous load one step per frame
/// (they share one build state, so every load asks for new ones); the last step
/// checks the scene and throws SceneError when a requirement is broken.
std::vector<engine::SceneManager::BuildStep> MainSceneSteps();

/// Runs every build step at once.
void BuildMainScene(engine::Scene& scene);

/// Makes the generated assets every run scene shares (its music and sounds, the HUD's and the
/// hints' pictures) ahead of the first load, so that no loading frame waits for them; safe on a
/// worker thread while the main thread builds or runs scenes.
void MakeMainSceneAssets();

/// What in a built run scene breaks a requirement, one line each naming the object; empty
/// when sound.
std::vector<std::string> CheckMainScene(engine::Scene& scene);

/// Throws SceneError with the problems of CheckMainScene, if any.
void ValidateMainScene(engine::Scene& scene);

} // namespace scenes
