#pragma once
// Kinematic capsule character motion: Move by a displacement with collide-and-slide against
// solid colliders, a grounded flag, and a settable height and centre. The capsule is upright
// (along world y); a height below two radii means the shortest capsule, a sphere of the radius.
//
// The capsule is also the character's collider in the world: rays hit it (unless the cast
// ignores its object) and it takes part in trigger contacts. It blocks nothing itself: only
// solid boxes block a Move, and the character's own colliders (on its object and below it)
// never block it.

#include <vector>

#include <glm/vec3.hpp>

#include "platform/Collider.h"

namespace engine {

/// Creation parameters of the capsule.
struct CharacterControllerDef {
    float radius = 0.3f;
    /// Total height, caps included.
    float height = 1.5f;
    /// Centre in the owner's space.
    glm::vec3 center{0.0f, 1.1f, 0.0f};
    /// Surfaces below this slope (degrees) count as ground.
    float slopeLimit = 45.0f;
    /// Distance kept from surfaces, so that resting contact is stable.
    float skinWidth = 0.01f;
};

class CharacterController : public Collider {
public:
    explicit CharacterController(const CharacterControllerDef& def = {});

    /// Moves by `displacement` (world units), sliding along what it meets; sets isGrounded.
    /// The whole path is swept, so a long move stops at the first wall. A controller that is
    /// off (disabled or on an inactive object) does not move.
    CollisionFlags Move(const glm::vec3& displacement);
    /// Whether the last Move ended resting on ground.
    bool isGrounded() const { return grounded_; }
    /// Which sides touched something during the last Move.
    CollisionFlags collisionFlags() const { return flags_; }

    float radius() const { return radius_; }
    void SetRadius(float r) {
        radius_ = r;
        ShapeChanged();
    }
    /// Total height, caps included; below two radii the capsule is a sphere.
    float height() const { return height_; }
    void SetHeight(float h) {
        height_ = h;
        ShapeChanged();
    }
    /// Centre in the owner's space.
    const glm::vec3& center() const { return center_; }
    void SetCenter(const glm::vec3& c) {
        center_ = c;
        ShapeChanged();
    }
    float slopeLimit() const { return slopeLimit_; }
    float skinWidth() const { return skinWidth_; }

    /// Bounds of the capsule in world space.
    Aabb worldBounds() const override;
    /// The capsule in world space: centre through the owner's transform, radius scaled by the
    /// larger horizontal world scale and height by the vertical one.
    bool worldCapsule(Capsule& out) const override;
    bool IntersectRay(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, float& distance,
                      glm::vec3& normal) const override;

private:
    float radius_;
    float height_;
    glm::vec3 center_;
    float slopeLimit_;
    float skinWidth_;
    bool grounded_ = false;
    CollisionFlags flags_;
    std::vector<Aabb> solids_; // boxes near the move, reused between moves
};

} // namespace engine
