#pragma once
// A scenery actor: plays its animation when the character enters its trigger volume and, for
// the clip "Mamont", shakes the camera a moment later. Its animation stops when the character
// dies.

#include "platform/Behaviour.h"

namespace engine {
class Animation;
class Collider;
class GameObject;
} // namespace engine

class AnimPl : public engine::Behaviour {
public:
    /// The object whose animation plays (scene data).
    engine::GameObject* obj = nullptr;
    /// The animation of `obj`, taken on the first frame.
    engine::Animation* _ani = nullptr;

    /// Seconds from the contact to the camera shake of "Mamont".
    static constexpr float kShakeDelay = 0.85f;

    /// A two-second shake of amplitude 0.07 along x and z.
    void ShakeCam();

    /// Takes the animation of `obj`.
    void Start() override;
    /// Plays the default clip when the character enters.
    void OnTriggerEnter(engine::Collider& other) override;
    /// Stops the animation while the character is dead.
    void Update() override;
};
