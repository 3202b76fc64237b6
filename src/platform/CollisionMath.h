#pragma once
// Pure collision geometry: rays, axis-aligned boxes and upright capsules, and the capsule's
// collide-and-slide. Nothing here knows a scene; every result is a function of the arguments
// alone, so the maths is tested on its own and runs the same on every machine.
//
// Every capsule query reduces to a point query: the distance from a capsule to a box is the
// distance from the capsule's centre to the box stretched vertically by the capsule's half
// segment, and sweeping the capsule is sweeping its centre into that stretched box rounded by
// the radius (box, edge cylinders and corner spheres).

#include <span>

#include <glm/vec3.hpp>

namespace engine {

/// An axis-aligned box in world space.
struct Aabb {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};
};

/// An upright capsule: the points within `radius` of the vertical segment from
/// center - (0, halfSegment, 0) to center + (0, halfSegment, 0).
struct Capsule {
    glm::vec3 center{0.0f};
    float halfSegment = 0.0f;
    float radius = 0.5f;
};

/// A capsule of total height `height` (end to end, caps included); a height below two radii
/// gives the shortest capsule, a sphere of the radius.
Capsule MakeCapsule(const glm::vec3& center, float height, float radius);

/// Which sides touched something during a move.
struct CollisionFlags {
    bool below = false;
    bool sides = false;
    bool above = false;
};

/// Whether two boxes share volume; boxes that only touch do not overlap. (Inline: the contact
/// sweep asks it for every neighbouring pair of colliders in every physics step.)
inline bool AabbOverlap(const Aabb& a, const Aabb& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y &&
           a.min.z < b.max.z && b.min.z < a.max.z;
}
/// `box` grown by `amount` on every side.
Aabb Expand(const Aabb& box, float amount);
/// The bounds of a capsule.
Aabb CapsuleBounds(const Capsule& capsule);

/// Signed distance from `point` to `box` (negative inside). `normal` receives the unit
/// direction in which moving `point` increases the distance fastest (outwards), which inside
/// the box is the face of least penetration.
float SignedDistanceToBox(const glm::vec3& point, const Aabb& box, glm::vec3& normal);
/// Signed distance between the capsule's surface and the box (negative when they overlap);
/// `normal` points from the box towards the capsule.
float CapsuleBoxDistance(const Capsule& capsule, const Aabb& box, glm::vec3& normal);
/// Whether the capsule and the box share volume (touching is not overlapping).
bool CapsuleOverlapsBox(const Capsule& capsule, const Aabb& box);
/// Whether two capsules share volume.
bool CapsulesOverlap(const Capsule& a, const Capsule& b);

/// The ray from `origin` along the unit vector `direction` against `box`, within
/// `maxDistance`. An origin inside the box (or on it) is a hit at distance 0 with the normal
/// facing the ray (-direction). `normal` is the outward normal of the face hit.
bool RayBox(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, const Aabb& box,
            float& distance, glm::vec3& normal);
/// The same against a capsule; an origin inside it is a hit at distance 0.
bool RayCapsule(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                const Capsule& capsule, float& distance, glm::vec3& normal);

/// Moves a point from `origin` by `delta` into `box` rounded by `radius` (the box with every
/// point within `radius` of it). On a hit, `t` in [0, 1] is the fraction of `delta` travelled
/// at first contact and `normal` the outward surface normal there. A point starting on or
/// inside the rounded box hits at t = 0 only when `delta` points inwards; moving out or along
/// it is no hit (the shape is convex, so such a move never enters it).
bool SweepPointRoundedBox(const glm::vec3& origin, const glm::vec3& delta, const Aabb& box, float radius,
                          float& t, glm::vec3& normal);
/// Sweeps the capsule by `delta` against `box`: first contact as a fraction of `delta`.
bool SweepCapsuleBox(const Capsule& capsule, const glm::vec3& delta, const Aabb& box, float& t,
                     glm::vec3& normal);

/// Parameters of a collide-and-slide move.
struct SlideSettings {
    /// Gap kept between the capsule and what it rests on or slides along.
    float skinWidth = 0.01f;
    /// A contact whose normal has a larger y than this is ground (cos of the slope limit).
    float minGroundNormalY = 0.7071068f;
    /// Contacts resolved per move; each contact ends one straight stretch of the move.
    int maxIterations = 4;
};

/// Outcome of a collide-and-slide move.
struct SlideResult {
    /// The capsule's centre after the move.
    glm::vec3 center{0.0f};
    CollisionFlags flags;
    /// Ended on ground: touched ground during the move, or (not moving up) rests within the
    /// skin width above ground.
    bool grounded = false;
};

/// Moves `capsule` by `displacement` through the solid boxes, sliding along what it meets.
/// A capsule that starts overlapping a box is first pushed out along the shortest way. The
/// motion is swept, so no speed passes through a box. Deterministic: boxes are taken in order.
SlideResult CollideAndSlide(const Capsule& capsule, const glm::vec3& displacement,
                            std::span<const Aabb> solids, const SlideSettings& settings = {});

} // namespace engine
