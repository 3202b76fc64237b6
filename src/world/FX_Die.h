#pragma once
// Spins its node at a constant rate about the node's own axes (short-lived effects).

#include <glm/vec3.hpp>

#include "platform/Behaviour.h"

class FX_Die : public engine::Behaviour {
public:
    /// Turn rate in degrees per second about the node's own x, y and z axes (scene data).
    glm::vec3 rotation{0.0f};

    /// Turns the node by rotation × frame time.
    void Update() override;
};
