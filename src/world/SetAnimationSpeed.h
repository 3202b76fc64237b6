#pragma once
// Sets the playback speed of its object's default animation clip, and stops the animation when
// the character dies.

#include "platform/Behaviour.h"

namespace engine {
class Animation;
} // namespace engine

class SetAnimationSpeed : public engine::Behaviour {
public:
    /// The object's own animation, taken on the first frame.
    engine::Animation* _ani = nullptr;
    /// Playback speed of the default clip.
    float animSpeed = 0.5f;

    /// Takes the animation and sets its default clip's speed.
    void Start() override;
    /// Stops the animation once the character is dead and the default clip plays.
    void Update() override;
};
