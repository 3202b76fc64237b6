#pragma once
// The run's effects and creatures as voxel models: several coloured boxes in one mesh each, made
// once per process and shared. Each model is centred on its object's origin, faces +z (the
// runner's forward direction) and is coloured by its vertices, so it needs no texture.

#include <memory>

#include <glm/vec4.hpp>

#include "platform/Mesh.h"

namespace content {

/// The effects shown on the runner while a state or power-up lasts.
enum class EffectKind {
    Death,   ///< dizzy stars circling above the head (spun by its object)
    Shield,  ///< an open cage bubble around the whole character
    Magnet,  ///< a red horseshoe magnet with steel tips, prongs up
    Boot,    ///< a winged jump boot; the same model serves both feet
    Jetpack, ///< two tanks on a back plate, with flames below
    Plane,   ///< a blocky aeroplane the character rides in the plane power-up
};

/// The model of `kind`.
std::shared_ptr<const engine::Mesh> EffectMesh(EffectKind kind);

/// A four-pointed sparkle of about 0.4 units in `colour` with a white core, for pickup bursts.
/// Shared per colour.
std::shared_ptr<const engine::Mesh> SparkleMesh(const glm::vec4& colour);

/// The chaser: a hunched creature with its arms out in front, about 0.9 tall, feet at -0.56
/// below its object's origin.
std::shared_ptr<const engine::Mesh> ChaserMesh();

/// The mammoth without its trunk, centred on the body: legs reach 1.55 below the centre, the
/// head and tusks are at +z.
std::shared_ptr<const engine::Mesh> MammothBodyMesh();
/// The mammoth's trunk, hanging down from its root at the origin and curling forward at the tip.
std::shared_ptr<const engine::Mesh> MammothTrunkMesh();

} // namespace content
