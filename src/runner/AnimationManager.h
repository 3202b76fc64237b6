#pragma once
// Chooses the clip the player's character plays. The current routine (animationState) is called
// once per frame; each routine plays its clip and may hand over to the next routine when its clip
// has nearly finished. The runner sets the routine at each action (jump, turn, roll, flight,
// death); in the menu the character plays its idle clips. No blending and no queue: a routine set
// takes effect at its next call.

#include <array>
#include <cstddef>
#include <string>

#include "platform/Behaviour.h"

namespace engine {
class Animation;
class CharacterController;
} // namespace engine

/// One clip of the character and the playback speed given to it.
struct AnimationSet {
    /// Name of the clip in the character's animation component.
    std::string animation;
    /// Playback speed given to the clip's state.
    float speedAnimation = 1.0f;
};

class AnimationManager : public engine::Behaviour {
public:
    /// A routine of this behaviour: comparable, so callers can tell which one is current.
    using AnimationHandle = void (AnimationManager::*)();

    /// True for the menu scene's character (starts with Idle2 instead of Run).
    bool isMenu = false;

    // --- One clip and speed per routine (scene data).
    AnimationSet idleAnimation;
    AnimationSet idleAnimation2;
    AnimationSet selectAnimation;
    AnimationSet runAnimation;
    AnimationSet turnLeftAnimation;
    AnimationSet turnRightAnimation;
    AnimationSet rollAnimation;
    AnimationSet jumpStartAnimation;
    AnimationSet jumpStartAnimation2;
    AnimationSet jumpLoopAnimation;
    AnimationSet jumpEndAnimation;
    AnimationSet flyAnimation;
    AnimationSet flyUpAnimation;
    AnimationSet flyLeftAnimation;
    AnimationSet flyRightAnimation;
    AnimationSet planeAnimation;
    AnimationSet planeUpAnimation;
    AnimationSet planeLeftAnimation;
    AnimationSet planeRightAnimation;
    AnimationSet lavaAnimation;
    AnimationSet dieAnimation;

    /// Number of clip sets, and how many of them (the first) the menu character plays.
    static constexpr std::size_t kSetCount = 21;
    static constexpr std::size_t kMenuSetCount = 3;
    /// Every clip set above, in declaration order.
    std::array<const AnimationSet*, kSetCount> Sets() const;

    /// The current routine, called once per frame; null calls nothing. Set by the runner.
    AnimationHandle animationState = nullptr;

    /// Scene data: an animation component with a clip for each set this scene plays (the menu's
    /// first three, else all).
    void CheckSceneData(engine::SceneDataCheck& out) const override;
    /// First frame: the starting routine, and the character motion and animation components
    /// of this object.
    void Start() override;
    /// Each frame: calls the current routine, then freezes the animation while the game is paused.
    void Update() override;

    // --- Routines. "Plays" means: set the clip state's speed, then play the clip by name (a clip
    // already playing runs on). Transitions compare the clip's normalized time strictly.
    /// Plays the idle clip; stays.
    void Idle();
    /// Plays the second idle clip; past 0.95 → Idle.
    void Idle2();
    /// Plays the run clip at Controller::speed × its speed; does nothing during flight, plane,
    /// death or a roll.
    void Run();
    /// Plays the left-turn clip; past 0.95 → Run.
    void TurnLeft();
    /// Plays the right-turn clip; past 0.95 → Run.
    void TurnRight();
    /// Plays the roll clip while Controller::iRoll is set; once the roll is over, stops the clip
    /// and → Run.
    void Roll();
    /// Plays the jump-start clip at the state's own speed; past 0.9 in a second boots jump →
    /// JumpLoop, otherwise past 0.95 → JumpEnd.
    void JumpStart();
    /// Plays the plain jump-start clip; past 0.9 while jumping → JumpLoop, otherwise past 0.95 → JumpEnd.
    void JumpStart2();
    /// Plays the jump-loop clip; past 0.95 → JumpEnd.
    void JumpLoop();
    /// Plays the jump-end clip at the state's own speed; past 0.9, or once grounded → Run.
    void JumpEnd();
    /// Plays the death clip; stays.
    void Die();
    /// Plays the lava clip; stays; does nothing once the character is dead.
    void Lava();
    /// Plays the flight climb clip; past 0.95 → Fly.
    void FlyUp();
    /// Plays the flight clip, then sets its speed; stays.
    void Fly();
    /// Plays the flight left-turn clip; past 0.95 → Fly.
    void FlyLeft();
    /// Plays the flight right-turn clip; past 0.95 → Fly.
    void FlyRight();
    /// Plays the select clip; past 0.99 → Idle.
    void Select();
    /// Plays the plane climb clip; past 0.95 → Plane.
    void PlaneUp();
    /// Plays the plane clip, then sets its speed; stays.
    void Plane();
    /// Plays the plane left-turn clip; past 0.95 → Plane.
    void PlaneLeft();
    /// Plays the plane right-turn clip; past 0.95 → Plane.
    void PlaneRight();

private:
    /// Sets the clip's speed (when `speed` is given) and plays it; false when the clip is absent.
    bool PlaySet(const AnimationSet& set);
    bool PlaySet(const AnimationSet& set, float speed);
    /// Sets the speed of the clip's state, if there is one.
    void SetSpeed(const AnimationSet& set, float speed);
    /// Normalized time of the clip's state; 0 when the clip is absent.
    float NormalizedTime(const AnimationSet& set) const;
    /// Plays the set at its speed and moves on to `next` once past `threshold`.
    void PlayThen(const AnimationSet& set, float threshold, AnimationHandle next);

    engine::CharacterController* cc = nullptr;
    engine::Animation* animationComponent = nullptr;
    float speed_Run = 0.0f;
    float speedFly = 0.0f;
};
