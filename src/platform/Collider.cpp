#include "platform/Collider.h"

#include "platform/GameObject.h"
#include "platform/PhysicsWorld.h"
#include "platform/Scene.h"

namespace engine {

Collider::~Collider() {
    if (registered_) scene().physics().Unregister(*this);
}

void Collider::OnActivationChanged() {
    // The first call comes right after attaching (the owner is unknown in the constructor).
    // Later calls change only whether the collider takes part, which every query checks and
    // the contact step keeps with the collider's entry.
    if (!registered_)
        scene().physics().Register(*this);
    else if (world_)
        world_->ActivityChanged(*this);
}

void Collider::ShapeChanged() { BoundsMayHaveChanged(); }

void Collider::BoundsMayHaveChanged() {
    if (world_) world_->MarkStale(*this);
}

bool Collider::IntersectRay(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                            float& distance, glm::vec3& normal) const {
    return RayBox(origin, direction, maxDistance, worldBounds(), distance, normal);
}

} // namespace engine
