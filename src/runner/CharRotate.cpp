/*
 * Applies the turn before reading the touches, so a swipe first moves the model on the following
 * frame.
 */
#include "runner/CharRotate.h"

#include <glm/vec3.hpp>

#include "platform/GameObject.h"
#include "platform/SceneDataCheck.h"

void CharRotate::Update() {
    if (hasSwiped && Player) {
        if (deltaX > 0.0f)
            Player->transform().Rotate(glm::vec3(0.0f, 1.0f, 0.0f), kStepDegrees, engine::Space::Self);
        else if (deltaX < 0.0f)
            Player->transform().Rotate(glm::vec3(0.0f, 1.0f, 0.0f), -kStepDegrees, engine::Space::Self);
    }
    // All touches share the one record: fingers are not told apart.
    for (const engine::Touch& touch : engine::Input::touches()) {
        switch (touch.phase) {
        case engine::TouchPhase::Began:
            initialTouch = touch;
            break;
        case engine::TouchPhase::Moved:
            if (!hasSwiped) {
                // Start x 300 and first move to 280 give 20, a positive turn; a purely vertical
                // move gives 0 and leaves the direction open.
                deltaX = initialTouch.position.x - touch.position.x;
                if (deltaX != 0.0f) hasSwiped = true;
            }
            break;
        case engine::TouchPhase::Ended:
            // Any finger lifting stops the turn; deltaX keeps its old value, which is not read
            // until a new movement overwrites it.
            hasSwiped = false;
            initialTouch = engine::Touch{};
            break;
        default:
            break;
        }
    }
}

void CharRotate::CheckSceneData(engine::SceneDataCheck& out) const {
    if (!Player) out.NotSet(gameObject(), "CharRotate", "Player");
}
