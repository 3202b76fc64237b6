#pragma once
// The scene's collision world: ray casts against solid colliders and trigger contacts that
// begin and stay, found once per physics step and delivered to the behaviours on the two
// objects afterwards, never from inside collision code. Deterministic: results depend only on
// the colliders and the order in which they were registered.

#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

namespace engine {

class Collider;
class CharacterController;
class GameObject;
class Scene;

/// What a ray met.
struct RaycastHit {
    Collider* collider = nullptr;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0.0f;
};

class PhysicsWorld {
public:
    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// The first solid (non-trigger) collider along the ray within `maxDistance`, if any.
    /// `direction` need not be normalised. Colliders of `ignore`'s object are skipped.
    bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, RaycastHit& hit,
                 const GameObject* ignore = nullptr) const;

    /// After the physics-step entries: finds trigger overlaps and calls OnTriggerEnter (new
    /// pair) or OnTriggerStay (continuing pair) on the behaviours of both objects.
    void DeliverContacts();

    // --- Registration by colliders.
    void Register(Collider& c);
    void Unregister(Collider& c);
    const std::vector<Collider*>& colliders() const { return colliders_; }

private:
    Scene& scene_;
    std::vector<Collider*> colliders_;
};

} // namespace engine
