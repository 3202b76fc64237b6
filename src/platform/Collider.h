#pragma once
// Colliders: axis-aligned boxes (after the owner's transform) and the capsule of the character
// motion. A trigger collider reports contacts and does not block; a solid one blocks the
// capsule and is hit by rays. Colliders on inactive objects, or disabled, take no part.
//
// A collider joins its scene's PhysicsWorld when it is attached and leaves it when destroyed;
// switching it (or its object) off and on keeps its place in the registration order, which is
// the order that breaks ties in ray casts and orders contact delivery.

#include <cstddef>
#include <cstdint>

#include <glm/vec3.hpp>

#include "platform/CollisionMath.h"
#include "platform/Component.h"

namespace engine {

class PhysicsWorld;

class Collider : public Component {
public:
    ~Collider() override;
    /// Triggers report contacts and never block. Set before the collider is attached: the
    /// contact step keeps the kind it had when it joined the world.
    bool isTrigger = false;
    /// The collider's world bounds as of now.
    virtual Aabb worldBounds() const = 0;
    /// The ray from `origin` along the unit `direction` against this collider's shape, within
    /// `maxDistance`; an origin inside the shape is a hit at distance 0.
    virtual bool IntersectRay(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                              float& distance, glm::vec3& normal) const;
    /// The collider's world shape when it is a capsule; false for boxes.
    virtual bool worldCapsule(Capsule& out) const {
        (void)out;
        return false;
    }

protected:
    Collider() = default;
    void OnActivationChanged() override;
    /// To be called by a collider whose shape changed in its owner's space, so that the
    /// world's cached bounds are renewed (transform changes are seen without it).
    void ShapeChanged();

private:
    friend class PhysicsWorld;
    friend class Transform;
    /// Queues the world's cached bounds of this collider for renewal.
    void BoundsMayHaveChanged();
    PhysicsWorld* world_ = nullptr; // set while registered
    bool registered_ = false;
    bool stale_ = false;          // the world's cached bounds may be out of date
    std::size_t worldIndex_ = 0;  // slot in the world's collider list
    std::size_t entryIndex_ = 0;  // place in the world's broad-phase band
    int band_ = 0;                // which band
    std::uint32_t serial_ = 0;    // registration number, never reused within a world
    // Which of the owner's first components are behaviours, for contact delivery; components
    // are only ever added, so the first `maskedCount_` never change.
    std::uint64_t behaviourMask_ = 0;
    std::size_t maskedCount_ = 0;
    // The number of the owner's components when every behaviour among them was found to keep
    // the empty stay handler (a stay then calls nothing on this side); 0 until so found.
    std::size_t quietStaysCount_ = 0;
};

/// Creation parameters of a box collider.
struct BoxColliderDef {
    glm::vec3 center{0.0f};
    glm::vec3 size{1.0f};
    bool isTrigger = false;
};

/// A box in the owner's space, given by its centre and size. Its world bounds are the
/// axis-aligned box that encloses it after the owner's world transform: exact for any scale
/// and for turns by multiples of 90 degrees (a quarter turn about y swaps the x and z
/// extents); other turns give the enclosing box, a little larger than the turned one.
class BoxCollider : public Collider {
public:
    explicit BoxCollider(const BoxColliderDef& def = {});
    BoxCollider(const glm::vec3& center, const glm::vec3& size);
    /// Centre in the owner's space.
    const glm::vec3& center() const { return center_; }
    void SetCenter(const glm::vec3& c);
    /// Edge lengths in the owner's space.
    const glm::vec3& size() const { return size_; }
    void SetSize(const glm::vec3& s);
    Aabb worldBounds() const override;

private:
    glm::vec3 center_;
    glm::vec3 size_;
};

} // namespace engine
