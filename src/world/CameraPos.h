#pragma once
// The run camera's follow: trails the character's sideways and vertical movement with
// exponential smoothing, stays a fixed distance behind it along the run, eases its pitch to a
// fixed downward angle, and holds the engine's target frame rate (vertical sync off).

#include <cstdint>

#include <glm/vec3.hpp>

#include "platform/Behaviour.h"
#include "platform/ObjectId.h"

namespace engine {
class GameObject;
} // namespace engine

class CameraPos : public engine::Behaviour {
public:
    /// The character; found by the tag "Player" on the first frame.
    engine::GameObject* target = nullptr;
    /// Offset from the character; only y and z are used.
    glm::vec3 startPos{0.0f, 2.6f, -5.0f};
    /// Pitch in degrees the camera eases to.
    float angle = 20.0f;
    /// The smoothed camera position, carried from frame to frame.
    glm::vec3 posCamera{0.0f};
    /// The Euler angles the camera eases to.
    glm::vec3 angleCam{0.0f};
    /// Target frame rate held each frame.
    std::int32_t FPSLimit = 60;

    /// Turns vertical sync off and finds the character.
    void Start() override;
    /// Holds the target frame rate at FPSLimit.
    void Update() override;
    /// Follows the character and eases the angles; stands still while paused.
    void LateUpdate() override;

private:
    /// `target` if it is still alive (re-checked through its handle), else null.
    engine::GameObject* LiveTarget();

    engine::GameObject* checkedTarget_ = nullptr; // the `target` whose handle is held
    engine::ObjectId targetId_;
};
