#pragma once
// The look of the track's hazards and road, made in code: each model is one mesh of a few flat
// faces coloured by their vertices, so the static batcher merges all of a block's parts that
// share a material into one draw. The models only draw: the blocks keep their plain box
// colliders, and each model is placed on its collider's centre and drawn within its box (bar
// the contact shadow on the road and the posts' tops). Every hazard says what to do about it:
//   barrier  a striped plank on two legs, low, with the road showing under it: jump over;
//   board    a striped board hanging from a gantry of two posts, the road open beneath: roll;
//   wall     a dark block with a lit front in a darker frame, a train's windscreen and lamps:
//            change lane;
//   lava     a pool of bright, unevenly hot cells (drawn with a glowing, unlit material).
// Each hazard lays a dark contact shadow on the road, cast away from the light (to -x and +z),
// in the colour it is given, which is the road's own colour darkened.
//
// Decals (stripes, panels, windows) stand a hundredth of a unit off the face they sit on, so
// depth keeps them in front at every distance the track is drawn. Flat parts on the road are
// split into short pieces: the world bend moves each vertex, and a long face between far-apart
// vertices would sag through the things laid on it. Meshes are made once per size and shared.

#include <memory>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/Mesh.h"

namespace content {

/// How far decals stand off their face and the hazards' shadows above the road; lane dashes and
/// the spots under items stand half as high (a shadow covers them), lava twice as high (it
/// covers all of them).
inline constexpr float kDecalLift = 0.01f;
/// The road's own faces are split into pieces no longer than this along z.
inline constexpr float kRoadPiece = 4.5f;

/// The low barrier filling the box of `size` centred on the origin (the road at -size.y / 2).
std::shared_ptr<const engine::Mesh> BarrierMesh(const glm::vec3& size, const glm::vec4& shadow);

/// The hanging board filling the box of `size` centred on the origin, whose underside is
/// `clearance` above the road (the road at -size.y / 2 - clearance). Its posts stand at the
/// box's sides from the road up; nothing else is drawn under the board but its shadow.
std::shared_ptr<const engine::Mesh> HangingBoardMesh(const glm::vec3& size, float clearance,
                                                     const glm::vec4& shadow);

/// The tall wall (or train) filling the box of `size` centred on the origin.
std::shared_ptr<const engine::Mesh> WallMesh(const glm::vec3& size, const glm::vec4& shadow);

/// The lava pool whose box of `size` is centred on the origin with its top at the road; only
/// its top is drawn, a decal's height above the road.
std::shared_ptr<const engine::Mesh> LavaMesh(const glm::vec3& size);

/// Lane dashes: one kDashLength long every kDashPeriod along the road.
inline constexpr float kDashLength = 1.2f;
inline constexpr float kDashPeriod = 2.4f;

/// The road slab of `size` centred on the origin in `colour`: its top, split along z, with
/// dashed lane lines at x = ±laneSpacing / 2, the first dash starting `firstDash` after the
/// slab's start (-size.z / 2). No end faces: where two blocks meet, a hairline between them
/// shows only the road beneath, never a lit end face.
std::shared_ptr<const engine::Mesh> RoadMesh(const glm::vec3& size, const glm::vec4& colour,
                                             float laneSpacing, float firstDash);

/// A wall beside the road, the box of `size` centred on the origin in `colour`: its top and
/// long sides, without end faces (for the same reason as the road).
std::shared_ptr<const engine::Mesh> RoadSideMesh(const glm::vec3& size, const glm::vec4& colour);

/// `model` with a dark round spot of `radius` on the road `drop` below its origin, in
/// `shadow`; shared per model, drop, radius and colour.
std::shared_ptr<const engine::Mesh> WithContactShadow(const std::shared_ptr<const engine::Mesh>& model,
                                                      float drop, float radius, const glm::vec4& shadow);

} // namespace content
