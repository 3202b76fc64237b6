/*
 * Returns the shared shake fields to their declared defaults without moving the node.
 */
#include "state/CameraShakeState.h"

void CameraShakeState::ResetStatics() {
    _transform = nullptr;
    _elapsed = 0.0f;
    _time = 0.0f;
    _power = 0.0f;
    percentComplete = 0.0f;
    _mode = ShakeMode::ONLY_X;
    originalPosition = glm::vec3(0.0f);
}
