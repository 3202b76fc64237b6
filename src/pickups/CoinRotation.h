#pragma once
// A trigger volume of the run scene that looks once at whatever enters it: a coin starts its
// animation, and a collectible whose mission reward has been paid is switched off, so finished
// kinds stop appearing on the track.

#include "platform/Behaviour.h"

class CoinRotation : public engine::Behaviour {
public:
    /// A contact begins with `col`: animate a coin, hide a paid collectible.
    void OnTriggerEnter(engine::Collider& col) override;
};
