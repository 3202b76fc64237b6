#pragma once
// Colliders: axis-aligned boxes (after the owner's transform) and the capsule of the character
// motion. A trigger collider reports contacts and does not block; a solid one blocks the
// capsule and is hit by rays. Colliders on inactive objects, or disabled, take no part.

#include <glm/vec3.hpp>

#include "platform/Component.h"

namespace engine {

/// An axis-aligned box in world space.
struct Aabb {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};
};

class Collider : public Component {
public:
    ~Collider() override;
    /// Triggers report contacts and never block.
    bool isTrigger = false;
    /// The collider's world bounds as of now.
    virtual Aabb worldBounds() const = 0;

protected:
    Collider() = default;
    void OnActivationChanged() override;

private:
    friend class PhysicsWorld;
    bool registered_ = false;
    std::size_t worldIndex_ = 0;
};

/// Creation parameters of a box collider.
struct BoxColliderDef {
    glm::vec3 center{0.0f};
    glm::vec3 size{1.0f};
    bool isTrigger = false;
};

/// A box in the owner's space: centre and size are scaled by the world scale and moved by the
/// world position; the owner's rotation is ignored (boxes stay axis-aligned).
class BoxCollider : public Collider {
public:
    explicit BoxCollider(const BoxColliderDef& def = {});
    glm::vec3 center;
    glm::vec3 size;
    Aabb worldBounds() const override;
};

} // namespace engine
