#include "world/CameraShake.h"

#include <algorithm>

#include "platform/Random.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "state/ControllerState.h"
#include "state/GameControllState.h"

void CameraShake::Shake(float duration, float power, ShakeMode mode) {
    if (percentComplete == 1.0f) {
        // A shake from rest needs the node's rest position; with no node there is nothing to
        // shake, so the request is dropped rather than shaking around a stale position.
        if (!_transform) return;
        originalPosition = _transform->localPosition();
    }
    _mode = mode;
    _elapsed = 0.0f;
    _time = duration;
    _power = power;
}

void CameraShake::Start() {
    percentComplete = 1.0f;
    _transform = &transform();
}

void CameraShake::Update() {
    if (!(_elapsed < _time) || ControllerState::iDie || GameControllState::pause || ControllerState::iFly ||
        ControllerState::iPlane)
        return;
    if (!_transform) return;
    _elapsed += engine::Time::deltaTime();
    percentComplete = std::clamp(_elapsed / _time, 0.0f, 1.0f);
    // The draw comes before the mode check, so an unknown mode still uses up its draw.
    glm::vec3 offset = engine::Random::InsideUnitSphere() * _power * (1.0f - percentComplete);
    switch (_mode) {
    case ShakeMode::ONLY_X: offset.y = offset.z = 0.0f; break;
    case ShakeMode::ONLY_Y: offset.x = offset.z = 0.0f; break;
    case ShakeMode::ONLY_Z: offset.x = offset.y = 0.0f; break;
    case ShakeMode::XY: offset.z = 0.0f; break;
    case ShakeMode::XZ: offset.y = 0.0f; break;
    case ShakeMode::XYZ: break;
    default: return;
    }
    _transform->SetLocalPosition(originalPosition + offset);
}

void CameraShake::OnDestroy() {
    if (_transform == &transform()) _transform = nullptr;
}
