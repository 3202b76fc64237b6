#include "scenes/MenuCameraFit.h"

#include <cmath>

#include <glm/trigonometric.hpp>

#include "platform/Camera.h"
#include "platform/Input.h"
#include "platform/SceneDataCheck.h"

namespace scenes {

float MenuCameraFit::FovFor(float aspect) const {
    if (!(aspect > 0.0f) || aspect >= layoutAspect) return verticalFov;
    // The same horizontal half-angle as at the laid-out aspect.
    const float halfWidth = std::tan(glm::radians(verticalFov * 0.5f)) * layoutAspect;
    return glm::degrees(2.0f * std::atan(halfWidth / aspect));
}

void MenuCameraFit::Fit() {
    const int w = engine::Input::screenWidth();
    const int h = engine::Input::screenHeight();
    if (!camera || w <= 0 || h <= 0) return;
    camera->fieldOfView = FovFor(static_cast<float>(w) / static_cast<float>(h));
}

void MenuCameraFit::Start() {
    Fit();
}

// The window may change shape at any frame; late, so the frame drawn uses it.
void MenuCameraFit::LateUpdate() {
    Fit();
}

void MenuCameraFit::CheckSceneData(engine::SceneDataCheck& out) const {
    if (!camera) out.NotSet(gameObject(), "MenuCameraFit", "camera");
}

} // namespace scenes
