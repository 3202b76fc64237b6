#pragma once
// Keeps the object this sits on a fixed distance ahead of a target along the run (z) only, at
// its own x and y. A volume that must sweep the track at ground level (the collectible gate)
// cannot be a child of the runner: the runner climbs to height 11 in flight and on the plane,
// and a child would ride up with it, over everything on the ground.

#include "platform/Behaviour.h"
#include "platform/ObjectId.h"

namespace engine {
class GameObject;
}

class RunAheadMount : public engine::Behaviour {
public:
    /// The object followed (scene data).
    engine::GameObject* target = nullptr;
    /// How far ahead of the target's z the object is kept (scene data).
    float ahead = 0.0f;

    /// Takes its place at once, so the first physics step already sweeps from there.
    void Start() override;
    /// Follows after the target has moved this frame.
    void LateUpdate() override;

private:
    engine::ObjectId target_;
};
