#include "world/CameraSightLine.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>

#include "platform/CharacterController.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/MeshRenderer.h"
#include "platform/PhysicsWorld.h"
#include "platform/Scene.h"
#include "state/Common.h"

namespace {
// How far past a collider's far side the next stretch of a sight ray begins, so that it does
// not meet the same collider again at distance 0.
constexpr float kStepPast = 0.01f;
} // namespace

float CameraSightLine::ExitDistance(const glm::vec3& origin, const glm::vec3& direction,
                                    const engine::Aabb& box) {
    float exit = std::numeric_limits<float>::infinity();
    for (int k = 0; k < 3; ++k) {
        if (direction[k] > 0.0f)
            exit = std::min(exit, (box.max[k] - origin[k]) / direction[k]);
        else if (direction[k] < 0.0f)
            exit = std::min(exit, (box.min[k] - origin[k]) / direction[k]);
    }
    return std::isfinite(exit) ? std::max(exit, 0.0f) : 0.0f;
}

std::array<glm::vec3, 5> CameraSightLine::BodyPoints(const engine::Capsule& c) {
    const float up = c.halfSegment + c.radius;
    return {c.center + glm::vec3(0.0f, up, 0.0f), c.center, c.center - glm::vec3(0.0f, up, 0.0f),
            c.center - glm::vec3(c.radius, 0.0f, 0.0f), c.center + glm::vec3(c.radius, 0.0f, 0.0f)};
}

void CameraSightLine::Start() {
    target = scene().FindWithTag(tags::kPlayer);
    if (!target || !target->GetComponent<engine::CharacterController>())
        engine::Log::Error("CameraSightLine on '" + gameObject().name() +
                           "': needs an object tagged \"Player\" with a CharacterController; nothing is "
                           "hidden from the camera");
}

engine::GameObject* CameraSightLine::LiveTarget() {
    // A newly assigned target is taken as alive; after that only its handle is trusted.
    if (target != checkedTarget_) {
        checkedTarget_ = target;
        targetId_ = target ? target->id() : engine::ObjectId{};
    }
    if (target && !scene().Get(targetId_)) target = checkedTarget_ = nullptr;
    return target;
}

void CameraSightLine::Hide(engine::GameObject& object) {
    for (std::size_t i = 0; i < hiddenCount_; ++i) {
        if (hidden_[i].object == object.id()) {
            hidden_[i].inWay = true;
            return;
        }
    }
    auto* renderer = object.GetComponent<engine::MeshRenderer>();
    // A renderer switched off by someone else is theirs to show again.
    if (!renderer || !renderer->enabled() || hiddenCount_ == kMaxHidden) return;
    renderer->SetEnabled(false);
    hidden_[hiddenCount_++] = Hidden{object.id(), renderer, true};
}

void CameraSightLine::Trace(const glm::vec3& camera, const glm::vec3& point,
                            const engine::GameObject& player) {
    const glm::vec3 toPoint = point - camera;
    float remaining = glm::length(toPoint);
    if (!(remaining > 0.0f)) return;
    const glm::vec3 dir = toPoint / remaining;
    glm::vec3 origin = camera;
    engine::RaycastHit hit;
    // Past every solid collider in the way, not only the first: a wall may stand behind a
    // board, and a collider that is not an obstacle may stand in front of one.
    for (int n = 0; n < kMaxHitsPerRay; ++n) {
        if (!scene().physics().Raycast(origin, dir, remaining, hit, &player)) return;
        engine::GameObject& object = hit.collider->gameObject();
        if (object.CompareTag(obstacleTag)) Hide(object);
        const float advance =
            std::max(ExitDistance(origin, dir, hit.collider->worldBounds()), hit.distance) + kStepPast;
        if (advance >= remaining) return;
        origin += dir * advance;
        remaining -= advance;
    }
}

void CameraSightLine::LateUpdate() {
    for (std::size_t i = 0; i < hiddenCount_; ++i)
        hidden_[i].inWay = false;

    engine::GameObject* player = LiveTarget();
    const engine::GameObject* view = scene().mainCamera();
    const auto* capsuleOwner = player ? player->GetComponent<engine::CharacterController>() : nullptr;
    engine::Capsule capsule;
    if (view && capsuleOwner && capsuleOwner->worldCapsule(capsule)) {
        const glm::vec3 camera = view->transform().position();
        for (const glm::vec3& point : BodyPoints(capsule))
            Trace(camera, point, *player);
    }

    // Show again what no longer stands in the way; a destroyed obstacle took its renderer along.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < hiddenCount_; ++i) {
        const Hidden& h = hidden_[i];
        if (h.inWay) {
            hidden_[kept++] = h;
        } else if (scene().Get(h.object)) {
            h.renderer->SetEnabled(true);
        }
    }
    hiddenCount_ = kept;
}
