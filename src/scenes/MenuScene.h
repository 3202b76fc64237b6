#pragma once
// Scene 0, "menu": the main menu with the upgrade store, the character store, the missions list,
// the daily gift, the coin rewards and the quit panel; the loading bar of the run scene; the menu
// character on its turntable with both character models and their accessories; the sound
// manager. The builder checks the result and stops with a SceneError naming what is missing.

#include <string>
#include <vector>

#include "platform/Scene.h"
#include "platform/SceneManager.h"

namespace scenes {

/// Build index and name of the menu scene.
inline constexpr int kMenuSceneIndex = 0;
inline constexpr const char* kMenuSceneName = "menu";

/// The build steps of one load of the menu scene (they share one build state, so every load
/// asks for new ones); the last step checks the scene and throws SceneError when a
/// requirement is broken.
std::vector<engine::SceneManager::BuildStep> MenuSceneSteps();

/// Runs every build step at once.
void BuildMenuScene(engine::Scene& scene);

/// Makes the longest-made generated assets of the menu (its music, the pickups' models and
/// icons) ahead of its first build; safe on a worker thread while the main thread opens the
/// window.
void MakeMenuSceneAssets();

/// What in a built menu scene breaks a requirement, one line each naming the object; empty
/// when sound.
std::vector<std::string> CheckMenuScene(engine::Scene& scene);

/// Throws SceneError with the problems of CheckMenuScene, if any.
void ValidateMenuScene(engine::Scene& scene);

} // namespace scenes
