#include "scenes/SparksToCounter.h"

#include <algorithm>

#include <glm/glm.hpp>

#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/UiSystem.h"

namespace scenes {

namespace {
// Share of the way the sparkles start at.
constexpr float kHeadStart = 0.3f;
} // namespace

void SparksToCounter::Awake() {
    // The sparkles stay unseen until their first placement: a burst made after this frame's
    // late update would otherwise show once where it appeared, over the lanes ahead.
    count_ = 0;
    for (engine::Transform* child : transform().children()) {
        if (count_ == kMaxSparks) break;
        scale_[count_] = child->localScale();
        child->SetLocalScale(glm::vec3(0.0f));
        ++count_;
    }
}

void SparksToCounter::Start() {
    std::size_t i = 0;
    for (engine::Transform* child : transform().children()) {
        if (i == count_) break;
        from_[i++] = child->position();
    }
}

bool SparksToCounter::Target(glm::vec3& out) const {
    const engine::GameObject* eye = scene().mainCamera();
    const engine::Camera* camera = eye ? eye->GetComponent<engine::Camera>() : nullptr;
    if (!camera) return false;
    const int w = std::max(engine::Input::screenWidth(), 1), h = std::max(engine::Input::screenHeight(), 1);
    const glm::vec2 canvas = engine::UiSystem::CanvasSpace(w, h).size;
    const glm::vec2 ndc = CounterOn(canvas) / canvas * 2.0f - 1.0f;
    const glm::mat4 inverse = camera->clipToWorldMatrix(static_cast<float>(w) / static_cast<float>(h));
    auto unproject = [&](float z) {
        const glm::vec4 p = inverse * glm::vec4(ndc, z, 1.0f);
        return glm::vec3(p) / p.w;
    };
    const glm::vec3 nearPoint = unproject(-1.0f);
    const glm::vec3 ray = glm::normalize(unproject(1.0f) - nearPoint);
    // Every point of the ray is seen at the counter; it starts at the eye.
    out = eye->transform().position() + ray * depth;
    return true;
}

void SparksToCounter::LateUpdate() {
    elapsed_ += engine::Time::deltaTime();
    glm::vec3 target;
    if (!Target(target)) return;
    const glm::vec3 eye = scene().mainCamera()->transform().position();
    const float t = std::clamp(elapsed_ / std::max(flight, 1e-3f), 0.0f, 1.0f);
    // Fast at first and already a share of the way along: the sparkles leave the lanes ahead
    // (where the burst appears) from the first frame they are seen.
    const float eased = kHeadStart + (1.0f - kHeadStart) * (1.0f - (1.0f - t) * (1.0f - t));
    // Every sparkle is a child of this root: one inversion of the root's matrix places them all
    // (what Transform::SetPosition computes for each).
    const glm::mat4 worldToRoot = glm::inverse(transform().localToWorld());
    std::size_t i = 0;
    for (engine::Transform* child : transform().children()) {
        if (i == count_) break;
        // Along the view, not straight through the world: the direction seen from the eye and
        // the distance from it change evenly, so on screen the sparkle moves at once.
        const glm::vec3 start = from_[i] - eye, end = target - eye;
        const glm::vec3 dir = glm::normalize(glm::mix(glm::normalize(start), glm::normalize(end), eased));
        const glm::vec3 place = eye + dir * glm::mix(glm::length(start), glm::length(end), eased);
        child->SetLocalPosition(glm::vec3(worldToRoot * glm::vec4(place, 1.0f)));
        child->SetLocalScale(scale_[i] * (1.0f - 0.7f * t));
        ++i;
    }
}

} // namespace scenes
