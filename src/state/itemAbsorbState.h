#pragma once
// The pickup handler's share of the run state: process-wide, reset on the first frame of each
// run. The pickup handler (itemAbsorb) derives from it; other code reads it here.

struct itemAbsorbState {
    static inline bool doubleCoin = false; ///< double-coins power-up on: each coin counts 2
    static inline float cointimer = 0.0f;  ///< seconds double coins have run (negative when lengthened)
    static inline bool getPotato = false;  ///< a life was picked up; the HUD refreshes its lives label

    /// The members as a fresh process has them.
    static void ResetStatics();
};
