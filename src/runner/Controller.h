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

    // --- Entry points.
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

private:
    void SetRoutine(AnimationManager::AnimationHandle routine);
    /// The tag of the first solid collider along a ray from the raycast point, or null.
    const std::string* RayTag(const glm::vec3& direction, float length) const;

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
};
