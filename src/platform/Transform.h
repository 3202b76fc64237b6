#pragma once
// Position, rotation and scale of an object, local to its parent, with the world values derived
// through the parent chain. Euler angles are degrees, applied Z first, then X, then Y (roll,
// pitch, yaw), and read back each in the range [0, 360).

#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "platform/RecycledMemory.h"

namespace engine {

class Collider;
class GameObject;

enum class Space { Self, World };

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *owner_; }

    // --- Local values, relative to the parent.
    const glm::vec3& localPosition() const { return localPosition_; }
    void SetLocalPosition(const glm::vec3& p);
    const glm::quat& localRotation() const { return localRotation_; }
    void SetLocalRotation(const glm::quat& q);
    const glm::vec3& localScale() const { return localScale_; }
    void SetLocalScale(const glm::vec3& s);
    glm::vec3 localEulerAngles() const;
    void SetLocalEulerAngles(const glm::vec3& degrees);

    // --- World values.
    glm::vec3 position() const;
    void SetPosition(const glm::vec3& p);
    glm::quat rotation() const;
    void SetRotation(const glm::quat& q);
    glm::vec3 eulerAngles() const;
    void SetEulerAngles(const glm::vec3& degrees);
    /// Local-to-world matrix, cached until this transform or an ancestor changes.
    const glm::mat4& localToWorld() const;

    /// A direction in this object's own axes converted to world axes (rotation only).
    glm::vec3 TransformDirection(const glm::vec3& direction) const;
    /// A point in this object's space converted to world space.
    glm::vec3 TransformPoint(const glm::vec3& point) const;
    /// Turns by Euler degrees about the object's own axes (Space::Self) or the world axes.
    void Rotate(const glm::vec3& eulerDegrees, Space space = Space::Self);
    /// Turns by `degrees` about `axis` (own axes or world axes).
    void Rotate(const glm::vec3& axis, float degrees, Space space = Space::Self);

    // --- Hierarchy.
    Transform* parent() const { return parent_; }
    /// Attaches to `parent` (nullptr: the scene root). With `worldPositionStays` the world
    /// position, rotation and scale are kept; otherwise the local values are.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    std::size_t childCount() const { return children_.size(); }
    Transform* GetChild(std::size_t index) const { return children_[index]; }
    /// The children in order; the list's storage is recycled memory.
    using ChildList = std::vector<Transform*, RecycledAllocator<Transform*>>;
    const ChildList& children() const { return children_; }
    /// The first descendant named `name`, searched depth first in child order; a path
    /// "a/b" descends one name per level. nullptr when none.
    Transform* Find(std::string_view name) const;
    /// Whether `other` is this transform or one of its ancestors.
    bool IsChildOf(const Transform& other) const;

    /// Euler degrees (Z, X, Y order) to a quaternion, and back with each angle in [0, 360).
    static glm::quat FromEuler(const glm::vec3& degrees);
    static glm::vec3 ToEuler(const glm::quat& q);

private:
    void MarkDirty();
    void DetachFromParent();

    GameObject* owner_;
    Transform* parent_ = nullptr;
    ChildList children_;
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
    mutable glm::mat4 world_{1.0f};
    mutable bool dirty_ = true;
    // Registered colliders on this object: told when the world matrix changes.
    std::vector<Collider*, RecycledAllocator<Collider*>> colliders_;

    friend class Collider;
    friend class GameObject;
    friend class PhysicsWorld;
    friend class Scene;
};

} // namespace engine
