#pragma once
// The characters' accessories as small voxel models: several coloured boxes in one mesh each.
// Each mesh sits in the frame of the figure node it hangs from (the right arm for the crook, the
// head for the cap, glasses and hair, the body for the sword), centred on the object's origin.
// The shop hands accessories the character's skin, so their texture coordinates point at the
// skin's plain white patch (the hair at its hair patch) and the vertex colours show as made.

#include <memory>

#include <glm/vec3.hpp>

#include "platform/Mesh.h"

namespace content {

/// The accessories a character can wear.
enum class AccessoryKind {
    Crook,   ///< a shepherd's crook held in the right hand, hook at the top
    Cap,     ///< a flat cap with a peak over the face
    Glasses, ///< round-rimmed glasses in front of the eyes
    Hair,    ///< long hair over the head and down the back, in the skin's hair colour
    Sword,   ///< a sword carried on the back
};

/// Where an accessory sits on its node, in the node's frame.
struct AccessoryPlacement {
    glm::vec3 position{0.0f};
    glm::vec3 eulerDegrees{0.0f};
};

/// The voxel model of `kind`, made once and shared.
std::shared_ptr<const engine::Mesh> AccessoryMesh(AccessoryKind kind);

/// Where `kind` sits on its node of the shared figure.
AccessoryPlacement AccessoryPlace(AccessoryKind kind);

} // namespace content
