#pragma once
// The menu character's turntable: the first sideways movement of a touch fixes a direction, and
// the model then turns by a fixed step every frame until a touch ends.

#include "platform/Behaviour.h"
#include "platform/Input.h"

namespace engine {
class GameObject;
} // namespace engine

class CharRotate : public engine::Behaviour {
public:
    /// Degrees turned per frame while a direction is fixed (not scaled by the frame time).
    static constexpr float kStepDegrees = 3.0f;

    /// The model to turn (scene data).
    engine::GameObject* Player = nullptr;

    /// Scene data: the character to turn.
    void CheckSceneData(engine::SceneDataCheck& out) const override;
    /// Each frame: turns the model, then reads the touches.
    void Update() override;

private:
    /// The touch as it was when it began; all zero when cleared.
    engine::Touch initialTouch{};
    /// x at the touch's start minus x at its first movement; its sign is the direction.
    float deltaX = 0.0f;
    /// A direction has been fixed for the current touch.
    bool hasSwiped = false;
};
