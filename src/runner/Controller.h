#pragma once
// The runner: the behaviour on the player's character in the run scene. It owns most of the
// run state (the static members of ControllerState, shared with every behaviour of the run) and
// reads the swipe input.

#include <cstdint>
#include <string>

#include <glm/vec3.hpp>

#include "platform/Behaviour.h"
#include "runner/AnimationManager.h"
#include "runner/SwipeDirection.h"
#include "state/ControllerState.h"

namespace engine {
class CharacterController;
class GameObject;
} // namespace engine

class Controller : public engine::Behaviour, public ControllerState {
public:
    // --- Run state: the static members of ControllerState (speed, Distance, iDie, ...).

    /// Seconds a power-up lasts at an upgrade level: 1 → 15, 2 → 20, 3 → 25, 4 → 30, 5 → 35,
    /// any other value → 10.
    static float PowerUpDuration(int level);

    // --- Scene data.
    engine::GameObject* jpuckObject = nullptr;  ///< flight effect, shown while flying
    engine::GameObject* magnetObject = nullptr; ///< magnet effect
    engine::GameObject* lTap = nullptr;         ///< jump-boots effects
    engine::GameObject* rTap = nullptr;
    engine::GameObject* planeObject = nullptr;  ///< plane model
    float swipeDistance = 2.0f;                 ///< lane spacing: lanes at -d, 0, +d
    float speedAddDistance = 2.5f;              ///< next speed-up mark on Distance; doubles each time
    engine::GameObject* raycast = nullptr;      ///< origin of every obstacle ray
    engine::GameObject* dieEffect = nullptr;    ///< shown from death until revive
    engine::GameObject* shieldEffect = nullptr; ///< revive-shield effect

    // --- Measures that the character's rig and the autoplay bot must agree with.
    /// Seconds a roll keeps the low capsule (the rig's roll clip lasts as long).
    static constexpr float kRollSeconds = 0.55f;
    /// Share of the gap to the target lane that the runner slides per second (clamped per frame).
    static constexpr float kLaneSlideRate = 9.0f;
    /// The upright capsule: its centre above the character's origin, and its height.
    static constexpr float kStandingCentreY = 1.1f;
    static constexpr float kStandingHeight = 1.5f;
    /// Scale of the blob shadow under the upright runner.
    static constexpr glm::vec3 kShadowScale{0.7f, 0.7f, 0.1f};

    // --- Entry points.
    /// Scene data: the character motion, the "ShadowPlane" child and every object field, with the
    /// ray origin below the character.
    void CheckSceneData(engine::SceneDataCheck& out) const override;
    void Start() override;
    void FixedUpdate() override;
    void Update() override;

    // --- Operations.
    void Jump();
    void Left();
    void Right();
    void Dead();
    void AddSpeed();
    void FlyAnim();
    void PlaneAnim();
    void setShadow();

    /// Velocity in world units per second (read by tests and the bot).
    const glm::vec3& velocity() const { return moveDirection; }
    /// x of the target lane.
    float lane() const { return curPosition; }
    engine::CharacterController* motion() const { return controller; }

    // --- Swipe input.
    /// Swipes must be longer than the screen width in pixels divided by this.
    float fSensitivity = 15.0f;

    /// Clears the tracking state (the runner's first frame).
    void ResetSwipe();
    /// The tracking step, once per frame while input is accepted: at most one swipe per press.
    SwipeDirection TrackSwipe();
    /// Classifies the displacement between the press and the current pointer position.
    SwipeDirection swipeDirection();
    /// Swipes the runner has acted on in this scene, and the latest of them (Null before the
    /// first): what the player has done so far, for the first-run hints.
    std::uint32_t swipesRead() const { return swipesRead_; }
    SwipeDirection lastSwipe() const { return lastSwipe_; }

private:
    void SetRoutine(AnimationManager::AnimationHandle routine);
    /// The tag of the first solid collider along a ray from the raycast point, or null.
    const std::string* RayTag(const glm::vec3& direction, float length) const;

    // --- The steps of Update, in the order it runs them.
    /// The chaser stays close for five seconds after it has caught up.
    void ChaserTimer(float dt);
    /// The revive shield: four seconds in which the runner cannot die.
    void ReviveShield(float dt);
    /// Swipes, while alive and not paused.
    void ReadInput();
    /// Forward run, gravity and the slide towards the lane; also while dead or paused.
    void MoveBody(float dt);
    /// A solid obstacle straight ahead kills, except behind the shield.
    void ObstacleAhead();
    /// The speed bonus, the score and at most one speed-up.
    void Score(float dt);
    /// A jump ends on the ground once its shortest time has run.
    void JumpEnd(float dt, bool grounded);
    /// The falling clip, in the air without a jump or a flight.
    void Falling(bool grounded);
    /// The magnet and the boots: effects shown while they last.
    void TimedPowerUps(float dt);
    /// The flight, else the plane, else normal gravity back after landing from one.
    void FlightOrPlane(float dt, bool grounded);
    /// A fall off the track kills.
    void FallOff();
    /// A roll on the ground, a fast fall in the air.
    void RollOrFastFall(float dt, bool grounded);

    /// What tells the flight and the plane apart (defined with the step).
    struct ClimbPowerUp;
    /// One frame of the flight or the plane: climb, hold at flight height, come down, end.
    void Climb(const ClimbPowerUp& power, float dt);

    engine::CharacterController* controller = nullptr;
    AnimationManager* animationManager = nullptr;
    engine::GameObject* ShadowPlane = nullptr;

    glm::vec3 moveDirection{0.0f};
    float gravity = 30.0f;
    std::int32_t gPower = 1;
    float curPosition = 0.0f;
    std::int32_t speedBonus = 0;
    std::int32_t jumpUsed = 0;
    float timeJumping = 0.3f;
    float zt = 0.0f;
    float savingTime = 0.0f;
    bool animPlaySaving = false;
    bool flyAnimation = false;
    bool planeAnimation = false;
    bool setGrav = false;
    std::int32_t mgn = 0, kvr = 0, x2t = 0, bts = 0;

    float fInitialX = 0.0f, fInitialY = 0.0f;
    float fFinalX = 0.0f, fFinalY = 0.0f;
    float inputX = 0.0f, inputY = 0.0f;
    float slope = 0.0f;
    float fDistance = 0.0f;
    int iTouchStateFlag = 0;
    SwipeDirection sSwipeDirection = SwipeDirection::Null;
    std::uint32_t swipesRead_ = 0;
    SwipeDirection lastSwipe_ = SwipeDirection::Null;
};
