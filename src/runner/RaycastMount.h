#pragma once
// Keeps the runner's ray origin (the object this sits on, a child of the character) at a fixed
// depth below the capsule's centre. The capsule drops its centre while rolling, so the forward
// ray goes under a roll-under board with the rolling body and meets it from a standing one:
// a board that stops the standing capsule would otherwise hold the runner in place unharmed.

#include "platform/Behaviour.h"

namespace engine {
class CharacterController;
}

class RaycastMount : public engine::Behaviour {
public:
    /// Distance of the ray origin below the capsule's centre (scene data).
    float belowCentre = 0.13f;

    /// Finds the capsule on the parent object.
    void Start() override;
    /// Places the origin after the runner has set this frame's capsule.
    void LateUpdate() override;

private:
    engine::CharacterController* capsule_ = nullptr;
};
