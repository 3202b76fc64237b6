#pragma once
// The run controller. Its run state (the static members) is shared with every behaviour of the
// run and kept across scene loads.

#include <cstdint>

#include "platform/Behaviour.h"

class GameControll : public engine::Behaviour {
public:
    static inline std::int32_t coin = 0; ///< coins picked up in this run
    static inline bool pause = false;    ///< the run is paused (time scale 0)
    static inline bool SaveMe = false;   ///< the revive shield is up
    static inline bool loadS = false;    ///< the game-over sequence has started from the revive offer

    /// The members as a fresh process has them (tests and new headless runs).
    static void ResetStatics();
};
