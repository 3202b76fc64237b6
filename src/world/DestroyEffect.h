#pragma once
// Removes its object a set time after the object's first frame (short-lived effects).

#include "platform/Behaviour.h"

class DestroyEffect : public engine::Behaviour {
public:
    /// Game seconds from the first frame until the object is destroyed (scene data); 0 means at
    /// the end of the first frame.
    float time = 0.0f;

    /// Schedules the destruction.
    void Start() override;
};
