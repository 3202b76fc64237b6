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

void SparksToCounter::Start() {
    count_ = 0;
    for (engine::Transform* child : transform().children()) {
        if (count_ == kMaxSparks) break;
        from_[count_] = child->position();
        scale_[count_] = child->localScale();
        ++count_;
    }
}

bool SparksToCounter::Target(glm::vec3& out) const {
    const engine::GameObject* eye = scene().mainCamera();
    const engine::Camera* camera = eye ? eye->GetComponent<engine::Camera>() : nullptr;
    if (!camera) return false;
    const int w = std::max(engine::Input::screenWidth(), 1), h = std::max(engine::Input::screenHeight(), 1);
    const glm::vec2 canvas = engine::UiSystem::CanvasSpace(w, h).size;
    const glm::vec2 ndc(counterFromTopLeft.x / canvas.x * 2.0f - 1.0f,
                        1.0f - counterFromTopLeft.y / canvas.y * 2.0f);
    const glm::mat4 inverse =
        glm::inverse(camera->projectionMatrix(static_cast<float>(w) / static_cast<float>(h)) *
                     camera->worldToCameraMatrix());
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
    const float t = std::clamp(elapsed_ / std::max(flight, 1e-3f), 0.0f, 1.0f);
    const float eased = t * t * (3.0f - 2.0f * t);
    std::size_t i = 0;
    for (engine::Transform* child : transform().children()) {
        if (i == count_) break;
        child->SetPosition(glm::mix(from_[i], target, eased));
        child->SetLocalScale(scale_[i] * (1.0f - 0.7f * t));
        ++i;
    }
}

} // namespace scenes
