#pragma once
// Small pieces that many behaviours repeat: the tags the scene's objects carry, the clamped
// smoothing step of everything that follows a target, and showing an optional scene object.
// Header-only, so that any library may use it without linking one more.

#include <algorithm>

#include "platform/GameObject.h"

/// The tags that behaviours look for; the scene builders put the same texts on the objects.
namespace tags {
inline constexpr const char* kPlayer = "Player";       ///< the character
inline constexpr const char* kObstacle = "Obstracles"; ///< barriers, boards and walls: a hit kills
inline constexpr const char* kFloor = "Floor";         ///< the floor slabs and the side walls
inline constexpr const char* kLava = "Lava";           ///< lava pools: running onto one kills
inline constexpr const char* kCoin = "Coin";           ///< coins, on the ground and in the air
/// The root of an overlay that only draws over the run (the first-run hints): it changes no run
/// state, and the run's state hash leaves it and everything below it out.
inline constexpr const char* kDrawingOnly = "DrawingOnly";
} // namespace tags

namespace common {

/// `from` moved towards `to` by the share `t` of the gap, `t` held to [0, 1]. With t = rate × dt
/// a value follows its target at `rate` per second and never overshoots on a long frame.
/// The operations and their order are fixed: run hashes compare the results bit for bit.
template <class T>
T SmoothTowards(const T& from, const T& to, float t) {
    return from + (to - from) * std::clamp(t, 0.0f, 1.0f);
}

/// Shows or hides `object`, an optional piece of scene data: a missing one is skipped.
inline void Show(engine::GameObject* object, bool shown) {
    if (object) object->SetActive(shown);
}

} // namespace common
