#pragma once
// The run controller's share of the run state: process-wide, kept across scene loads. The run
// controller (GameControll) derives from it; other code reads it here.

#include <cstdint>

struct GameControllState {
    static inline std::int32_t coin = 0; ///< coins picked up in this run
    static inline bool pause = false;    ///< the run is paused (time scale 0)
    static inline bool SaveMe = false;   ///< the revive shield is up
    static inline bool loadS = false;    ///< the game-over sequence has started from the revive offer

    /// The members as a fresh process has them.
    static void ResetStatics();
};
