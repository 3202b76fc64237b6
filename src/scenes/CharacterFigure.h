#pragma once
// The blocky character figure of both scenes: the menu's turntable models and the runner. An
// unscaled body pivot, and the head, arms and legs as pivots hung under the body, each pivot with
// its box as a child. Limbs hang from the body so that they stay on it whatever the body does
// (breathe, drop into a roll, lean into a turn, fall over); a limb keyed apart from the body
// comes off it as soon as the body moves.

#include <memory>

#include <glm/vec3.hpp>

#include "platform/Material.h"
#include "platform/Scene.h"

namespace scenes {

/// Rest measures of the figure.
namespace figure {
/// The body pivot, in the frame of the object the figure is built under.
inline constexpr glm::vec3 kBody{0.0f, 1.2f, 0.0f};
/// In the body's frame: the head rests on the body's top face, the shoulders sit beside its top
/// corners (right shoulder; the left one mirrors it), the hips under its bottom face (right hip).
inline constexpr glm::vec3 kHead{0.0f, 0.53f, 0.0f};
inline constexpr glm::vec3 kShoulder{0.34f, 0.3f, 0.0f};
inline constexpr glm::vec3 kHip{0.13f, -0.35f, 0.0f};
/// Size of the body's box.
inline constexpr glm::vec3 kBodySize{0.5f, 0.7f, 0.3f};
/// Length of a leg's box, from the hip down.
inline constexpr float kLegLength = 0.5f;
} // namespace figure

/// The pivots of a built figure (each carries its box, "<name>Box", as its only child when
/// built). Clips key them by name: "Body", "Head", "ArmL", "ArmR", "LegL", "LegR".
struct CharacterFigure {
    /// The body pivot, child of the object the figure was built under.
    engine::GameObject* body = nullptr;
    /// The body's box: its material is the skin every box of the figure shares.
    engine::GameObject* bodyBox = nullptr;
    /// The head, arm and leg pivots, children of the body pivot.
    engine::GameObject* head = nullptr;
    engine::GameObject* armL = nullptr;
    engine::GameObject* armR = nullptr;
    engine::GameObject* legL = nullptr;
    engine::GameObject* legR = nullptr;
};

/// Builds the figure at rest under `parent`. Every box draws with the one material `skin`, so
/// giving `skin` a character's texture dresses the whole figure.
CharacterFigure BuildCharacterFigure(engine::Scene& scene, engine::Transform* parent,
                                     const std::shared_ptr<engine::Material>& skin);

} // namespace scenes
