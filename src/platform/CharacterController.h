#pragma once
// Kinematic capsule character motion: Move by a displacement with collide-and-slide against
// solid colliders, a grounded flag, and a settable height and centre. The capsule is upright
// (along world y); a height below two radii means the shortest capsule, a sphere of the radius.

#include <glm/vec3.hpp>

#include "platform/Collider.h"

namespace engine {

/// Creation parameters of the capsule.
struct CharacterControllerDef {
    float radius = 0.3f;
    float height = 1.5f;
    glm::vec3 center{0.0f, 1.1f, 0.0f};
    /// Surfaces below this slope (degrees) count as ground.
    float slopeLimit = 45.0f;
    /// Distance kept from surfaces, so that resting contact is stable.
    float skinWidth = 0.01f;
};

/// Which sides touched something during the last Move.
struct CollisionFlags {
    bool below = false;
    bool sides = false;
    bool above = false;
};

class CharacterController : public Collider {
public:
    explicit CharacterController(const CharacterControllerDef& def = {});

    /// Moves by `displacement` (world units), sliding along what it meets; sets isGrounded.
    CollisionFlags Move(const glm::vec3& displacement);
    /// Whether the last Move ended resting on ground.
    bool isGrounded() const { return grounded_; }

    float radius() const { return radius_; }
    float height() const { return height_; }
    void SetHeight(float h) { height_ = h; }
    const glm::vec3& center() const { return center_; }
    void SetCenter(const glm::vec3& c) { center_ = c; }

    /// Bounds of the capsule in world space.
    Aabb worldBounds() const override;

private:
    float radius_;
    float height_;
    glm::vec3 center_;
    float slopeLimit_;
    float skinWidth_;
    bool grounded_ = false;
};

} // namespace engine
