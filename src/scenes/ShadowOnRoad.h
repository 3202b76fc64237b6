#pragma once
// Keeps the runner's blob shadow (the object this sits on, a child of the character) from
// sinking under the road. The runner places its shadow in the physics step; the character then
// moves in its per-frame step and carries the child along, down into the road on the way down
// from a jump. Looked at last in the frame, after every move, the shadow is lifted back onto
// the road's top; higher up (below a runner over a raised surface) it is left where it is.

#include "platform/Behaviour.h"

class ShadowOnRoad : public engine::Behaviour {
public:
    /// World height of the road's top plus the lift that keeps the blob from flickering into
    /// it (scene data).
    float roadY = 0.1f;

    /// Lifts the shadow back onto the road after this frame's moves.
    void LateUpdate() override;
};
