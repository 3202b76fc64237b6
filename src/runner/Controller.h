#pragma once
// The runner: the behaviour on the player's character in the run scene. It owns most of the
// run state (the static members below, shared with every behaviour of the run) and reads the
// swipe input.

#include "platform/Behaviour.h"
#include "runner/SwipeDirection.h"

class Controller : public engine::Behaviour {
public:
    // --- Run state: process-wide, kept across scene loads, reset on the runner's first frame.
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

    /// Seconds a power-up lasts at an upgrade level: 1 → 15, 2 → 20, 3 → 25, 4 → 30, 5 → 35,
    /// any other value → 10.
    static float PowerUpDuration(int level);
    /// The run-state members as a fresh process has them (tests and new headless runs).
    static void ResetStatics();

    // --- Swipe input.
    /// Swipes must be longer than the screen width in pixels divided by this.
    float fSensitivity = 15.0f;

    /// Clears the tracking state (the runner's first frame).
    void ResetSwipe();
    /// The tracking step, once per frame while input is accepted: at most one swipe per press.
    SwipeDirection TrackSwipe();
    /// Classifies the displacement between the press and the current pointer position.
    SwipeDirection swipeDirection();

private:
    float fInitialX = 0.0f, fInitialY = 0.0f;
    float fFinalX = 0.0f, fFinalY = 0.0f;
    float inputX = 0.0f, inputY = 0.0f;
    float slope = 0.0f;
    float fDistance = 0.0f;
    int iTouchStateFlag = 0;
    SwipeDirection sSwipeDirection = SwipeDirection::Null;
};
