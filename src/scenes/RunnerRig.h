#pragma once
// The runner of the run scene: the character tagged "Player" with its capsule, ray origin,
// effects, shadow, trigger volumes (magnet, collectible gating, shield sweep), a blocky rig with
// every clip the animation selection plays, and its three behaviours.

#include <memory>
#include <string>
#include <vector>

#include "platform/Material.h"
#include "platform/Scene.h"
#include "runner/Controller.h"
#include "scenes/TrackTemplates.h"

class AnimationManager;
class itemAbsorb;

namespace scenes {

/// Capsule and ray-origin measures of the character (local to the character's origin, which
/// rests 0.35 below the floor top so that the capsule's bottom touches the floor).
namespace runner {
inline constexpr float kRadius = 0.25f;
inline constexpr float kHeight = Controller::kStandingHeight;
inline constexpr float kCentreY = Controller::kStandingCentreY;
inline constexpr float kRestY = -0.34f; // -0.35 plus the capsule's skin
inline constexpr float kRayBelowCentre = 0.13f;
} // namespace runner

/// What the rest of the scene wires to the runner.
struct RunnerParts {
    engine::GameObject* player = nullptr;
    Controller* controller = nullptr;
    AnimationManager* animation = nullptr;
    itemAbsorb* pickups = nullptr;
    /// The runner's own materials that the world bend must drive along with the track's.
    std::vector<std::shared_ptr<engine::Material>> bentMaterials;
};

/// The clip names of the character, one per animation routine, in AnimationManager's order.
const std::vector<std::string>& RunnerClipNames();

/// Builds the character at the origin. The HUD fields of its itemAbsorb (pwList, the pop-up
/// window) are left for the HUD builder.
RunnerParts BuildRunner(engine::Scene& scene, const WorldMaterials& materials);

} // namespace scenes
