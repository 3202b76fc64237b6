#pragma once
// Pickup handling on the runner. Its run state (the static members) is shared with the run
// controller and kept across scene loads.

#include "platform/Behaviour.h"

class itemAbsorb : public engine::Behaviour {
public:
    static inline bool doubleCoin = false; ///< double-coins power-up on: each coin counts 2
    static inline float cointimer = 0.0f;  ///< seconds double coins have run (negative when lengthened)
    static inline bool getPotato = false;  ///< a life was picked up; the HUD refreshes its lives label

    /// The members as a fresh process has them (tests and new headless runs).
    static void ResetStatics();
};
