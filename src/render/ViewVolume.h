#pragma once
// Culling against the camera's view volume in eye space. The world shader bends vertices
// sideways with the square of their depth, so a sphere is tested against a volume widened by
// the most the bend can move it: nothing that could reach the screen is left out. Far enough
// away the fog is complete, and what lies there wholly is left out too when the sky behind it
// has the fog's colour.

#include <array>

#include <glm/glm.hpp>

#include "render/WorldMesh.h"
#include "render/WorldParams.h"

namespace render {

/// The depth, in units of the fog's reference depth, from which the world shader's fog is
/// complete.
constexpr float kFullFog = 1.1f;

/// The six planes of a view volume (left, right, bottom, top, near, far), each (normal, d) with
/// the normal of unit length facing inwards: a point p is inside when dot(normal, p) + d >= 0.
using EyeFrustum = std::array<glm::vec4, 6>;

/// The view volume of `projection`, in eye space.
EyeFrustum EyeFrustumOf(const glm::mat4& projection);

/// Whether `bounds` placed by `viewModel` (view times model) may show through the world shader
/// with `params`. The bend moves a vertex at depth d by |bend| * (d * invDist)^2 before
/// projection, so the sphere is widened by that much at its far side.
bool MayShow(const MeshBounds& bounds, const glm::mat4& viewModel, const EyeFrustum& frustum,
             const WorldParams& params);

/// Whether `bounds` placed by `viewModel` lies wholly where the fog of `params` is complete
/// (from 1.1 times the fog's reference depth on), in front of a background of the fog's own
/// colour (`background`, as 8-bit channels compare): every pixel it could draw has the
/// background's colour, so leaving it out changes nothing on screen.
bool LostInFog(const MeshBounds& bounds, const glm::mat4& viewModel, const WorldParams& params,
               const glm::vec3& background);

} // namespace render
