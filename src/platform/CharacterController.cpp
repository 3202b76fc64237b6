#include "platform/CharacterController.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>
#include <glm/trigonometric.hpp>

#include "platform/DetMath.h"
#include "platform/GameObject.h"
#include "platform/PhysicsWorld.h"
#include "platform/Scene.h"
#include "platform/Transform.h"

namespace engine {

CharacterController::CharacterController(const CharacterControllerDef& def)
    : radius_(def.radius), height_(def.height), center_(def.center), slopeLimit_(def.slopeLimit),
      skinWidth_(def.skinWidth) {
    // As many boxes as the world keeps room for in one search, so that a move in play never
    // grows the list.
    solids_.reserve(PhysicsWorld::kSolidSearchRoom);
}

bool CharacterController::worldCapsule(Capsule& out) const {
    const glm::mat4& m = transform().localToWorld();
    float sx = glm::length(glm::vec3(m[0]));
    float sy = glm::length(glm::vec3(m[1]));
    float sz = glm::length(glm::vec3(m[2]));
    out = MakeCapsule(glm::vec3(m * glm::vec4(center_, 1.0f)), height_ * sy, radius_ * std::max(sx, sz));
    return true;
}

Aabb CharacterController::worldBounds() const {
    Capsule c;
    worldCapsule(c);
    return CapsuleBounds(c);
}

bool CharacterController::IntersectRay(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                       float& distance, glm::vec3& normal) const {
    Capsule c;
    worldCapsule(c);
    return RayCapsule(origin, direction, maxDistance, c, distance, normal);
}

CollisionFlags CharacterController::Move(const glm::vec3& displacement) {
    if (!isActiveAndEnabled()) return {};
    Capsule start;
    worldCapsule(start);
    // Everything the move can reach: the path is never longer than the displacement, and the
    // push out of an overlap is bounded by the capsule's size.
    float reach = glm::length(displacement) + 2.0f * skinWidth_ + start.radius + start.halfSegment;
    scene().physics().GatherSolidBoxes(Expand(CapsuleBounds(start), reach), &gameObject(), solids_);

    SlideSettings settings;
    settings.skinWidth = skinWidth_;
    settings.minGroundNormalY = DetMath::Cos(glm::radians(slopeLimit_));
    SlideResult r = CollideAndSlide(start, displacement, solids_, settings);

    glm::vec3 delta = r.center - start.center;
    if (delta != glm::vec3(0.0f)) transform().SetPosition(transform().position() + delta);
    grounded_ = r.grounded;
    flags_ = r.flags;
    return flags_;
}

} // namespace engine
