#pragma once
// The runner's share of the run state: process-wide, kept across scene loads, reset by the
// runner on its first frame. The runner (Controller) derives from it; other code reads it here.

struct ControllerState {
    static inline float speed = 0.0f;          ///< forward speed factor: 2.9 at the start, at most 30
    static inline float Distance = 0.0f;       ///< the run's score
    static inline float jumpHeight = 10.0f;    ///< upward velocity of a jump, held in flight
    static inline bool iRoll = false;          ///< a roll was asked for and is in progress
    static inline bool iFly = false;           ///< flight power-up on
    static inline bool iPlane = false;         ///< plane power-up on
    static inline bool iDie = false;           ///< the character is dead
    static inline bool iJump = false;          ///< a jump is in the air (with boots: the second)
    static inline bool iMagnet = false;        ///< magnet power-up on
    static inline bool doubleJump = false;     ///< jump-boots power-up on
    static inline bool coinIsVisible = false;  ///< at flight height: coins in the air are shown
    static inline bool zombieFollow = true;    ///< the chaser is close: a side hit or lava kills
    static inline float rollTime = 0.0f;       ///< seconds the current roll has run
    static inline float pl = 0.0f;             ///< seconds the plane has run
    static inline float cF = 0.0f;             ///< seconds the flight has run (negative when lengthened)
    static inline float cJ = 0.0f;             ///< seconds the boots have run
    static inline float cM = 0.0f;             ///< seconds the magnet has run
    static inline float doubleCoinTime = 0.0f; ///< double-coins duration of this run
    static inline float flyTime = 0.0f;        ///< flight duration of this run
    static inline float doubleJumpTime = 0.0f; ///< jump-boots duration of this run
    static inline float magnetTime = 0.0f;     ///< magnet duration of this run

    /// The members as a fresh process has them.
    static void ResetStatics();
};
