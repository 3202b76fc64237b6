#pragma once
// The revive-shield sweep: a behaviour on a trigger volume ahead of the character. While the
// revive shield is up and the game is not paused, every obstacle that stays inside the volume
// is switched off for the rest of its block's life.

#include "platform/Behaviour.h"

class ignoreColl : public engine::Behaviour {
public:
    /// A contact that continues: switches `other`'s object off when it is an obstacle, the
    /// shield is up and the game is not paused.
    void OnTriggerStay(engine::Collider& other) override;
};
