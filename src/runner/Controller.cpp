// The runner: first frame, physics step and the frame's steps in the order they run, then the
// operations the steps start (jump, lanes, death, speed-up) and the scene-data check. One class
// with one frame order, which is why it is kept in one file of about 500 lines.

#include "runner/Controller.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>

#include "persistence/ProtectedPrefs.h"
#include "platform/CharacterController.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/PhysicsWorld.h"
#include "platform/Scene.h"
#include "platform/SceneDataCheck.h"
#include "platform/Time.h"
#include "state/AudiosManagerState.h"
#include "state/Common.h"
#include "state/GameControllState.h"

namespace {

using common::Show;

/// A power-up's running time. The seconds live in the run state, where a second pickup of the
/// same power-up moves them back to lengthen it; the timer only refers to them.
class PowerUpTimer {
public:
    explicit PowerUpTimer(float& seconds) : seconds_(seconds) {}
    /// Adds the frame's seconds.
    void Advance(float dt) { seconds_ += dt; }
    /// True once the power-up has run `end` seconds.
    bool Reached(float end) const { return seconds_ >= end; }
    /// Back to zero for the next pickup.
    void Clear() { seconds_ = 0.0f; }

private:
    float& seconds_;
};

/// One frame of a power-up whose only sign is its effects (magnet, boots): they show while it
/// is on, and go when it has run `end` seconds.
void RunTimedEffects(bool& on, PowerUpTimer timer, float end,
                     std::initializer_list<engine::GameObject*> effects, float dt) {
    if (!on) return;
    for (engine::GameObject* effect : effects)
        Show(effect, true);
    timer.Advance(dt);
    if (timer.Reached(end)) {
        on = false;
        for (engine::GameObject* effect : effects)
            Show(effect, false);
        timer.Clear();
    }
}

} // namespace

float Controller::PowerUpDuration(int level) {
    switch (level) {
    case 1: return 15.0f;
    case 2: return 20.0f;
    case 3: return 25.0f;
    case 4: return 30.0f;
    case 5: return 35.0f;
    default: return 10.0f;
    }
}

// --- Swipe input

void Controller::ResetSwipe() {
    iTouchStateFlag = 0;
    sSwipeDirection = SwipeDirection::Null;
    fFinalX = fFinalY = inputX = inputY = fInitialX = fInitialY = 0.0f;
}

SwipeDirection Controller::TrackSwipe() {
    // A press that went down on a button (Pause, Continue, SaveLife, ...) is the UI's and never a
    // swipe; as a new press it also ends whatever press was tracked before.
    if (engine::Input::PointerTakenByUi()) {
        iTouchStateFlag = 0;
        sSwipeDirection = SwipeDirection::Null;
        return SwipeDirection::Null;
    }
    const glm::vec2 pointer = engine::Input::pointerPosition();
    bool yielded = false;
    if (iTouchStateFlag == 0 && engine::Input::GetPointerDown()) {
        fInitialX = pointer.x;
        fInitialY = pointer.y;
        sSwipeDirection = SwipeDirection::Null;
        iTouchStateFlag = 1;
    }
    if (iTouchStateFlag == 1) {
        fFinalX = pointer.x;
        fFinalY = pointer.y;
        sSwipeDirection = swipeDirection();
        if (sSwipeDirection != SwipeDirection::Null) {
            iTouchStateFlag = 0; // the press is used up
            yielded = true;
        }
    }
    if (!yielded && engine::Input::GetPointerUp()) iTouchStateFlag = 0;
    SwipeDirection result = sSwipeDirection;
    sSwipeDirection = SwipeDirection::Null;
    return result;
}

SwipeDirection Controller::swipeDirection() {
    inputX = fFinalX - fInitialX;
    inputY = fFinalY - fInitialY;
    slope = inputY / inputX;
    fDistance = std::sqrt(inputX * inputX + inputY * inputY);
    return ClassifySwipe(inputX, inputY, static_cast<float>(engine::Input::screenWidth()) / fSensitivity);
}


// --- The runner

void Controller::SetRoutine(AnimationManager::AnimationHandle routine) {
    if (animationManager) animationManager->animationState = routine;
}

const std::string* Controller::RayTag(const glm::vec3& direction, float length) const {
    if (!raycast) return nullptr;
    engine::RaycastHit hit;
    if (!scene().physics().Raycast(raycast->transform().position(), direction, length, hit, &gameObject()))
        return nullptr;
    return &hit.collider->gameObject().tag();
}

void Controller::Start() {
    Distance = 0.0f;
    speed = 2.9f;
    zombieFollow = true;

    Show(dieEffect, false);
    Show(shieldEffect, false);
    ResetSwipe();

    animationManager = gameObject().GetComponent<AnimationManager>();
    controller = gameObject().GetComponent<engine::CharacterController>();
    engine::Transform* shadow = transform().Find("ShadowPlane");
    ShadowPlane = shadow ? &shadow->gameObject() : nullptr;
    if (!animationManager || !controller || !ShadowPlane || !raycast) {
        engine::Log::Error("Controller on \"" + gameObject().name() +
                           "\": needs an AnimationManager, a CharacterController, a child \"ShadowPlane\" "
                           "and a raycast point");
    }

    doubleJump = iMagnet = iDie = iFly = iPlane = false;
    cM = cJ = cF = pl = rollTime = 0.0f;

    mgn = ProtectedPrefs::GetInt("m_LvL");
    kvr = ProtectedPrefs::GetInt("k_LvL");
    x2t = ProtectedPrefs::GetInt("d_LvL");
    bts = ProtectedPrefs::GetInt("b_LvL");
    magnetTime = PowerUpDuration(mgn);
    flyTime = PowerUpDuration(kvr);
    doubleCoinTime = PowerUpDuration(x2t);
    doubleJumpTime = PowerUpDuration(bts);
}

void Controller::FixedUpdate() {
    setShadow();
    if (controller && controller->isGrounded()) moveDirection.y = 0.0f;

    auto isWall = [](const std::string* tag) {
        return tag && (*tag == tags::kObstacle || *tag == tags::kFloor);
    };
    if (isWall(RayTag({1, 0, 0}, 0.25f))) {
        if (zombieFollow) {
            Dead();
        } else {
            zombieFollow = true;
            Left();
        }
    }
    if (isWall(RayTag({-1, 0, 0}, 0.25f))) {
        if (zombieFollow) {
            Dead();
        } else {
            zombieFollow = true;
            Right();
        }
    }
    if (const std::string* tag = RayTag({0, -1, 0}, 0.7f); tag && *tag == tags::kLava) {
        if (zombieFollow) {
            // The shield carries a revived runner across the pool it died in: the ray meets the
            // same lava every step, and each step's death would be undone again at the next frame.
            if (!GameControllState::SaveMe) Dead();
        } else {
            zombieFollow = true;
            SetRoutine(&AnimationManager::Lava);
        }
    }
    // Flight and plane hold the climb only while the runner is alive: a runner killed on the way
    // up comes down under gravity, and climbs again if a revive brings it back.
    if ((iFly || iPlane) && !iDie) moveDirection.y = jumpHeight;
}

void Controller::setShadow() {
    if (!ShadowPlane || !controller) return;
    bool grounded = controller->isGrounded();
    ShadowPlane->SetActive(!iPlane && !iFly && !iDie && (grounded || iJump));
    // Where the grounded shadow lies: just above the road's top.
    constexpr float kOnRoad = 0.1f;
    if (jumpUsed >= 1) {
        glm::vec3 below = transform().position() - glm::vec3(0.0f, jumpHeight / 7.0f, 0.0f);
        // A fixed drop below the runner sinks the blob into the road for most of a jump (the
        // runner's origin is only 1.33 above the road at the peak), where nothing shows it:
        // it stays below the runner but never lower than the road.
        below.y = std::max(below.y, kOnRoad);
        ShadowPlane->transform().SetPosition(below);
    }
    if (grounded) {
        const glm::vec3& p = transform().localPosition();
        ShadowPlane->transform().SetPosition({p.x, kOnRoad, p.z - 0.35f});
    }
}

// --- The frame

void Controller::Update() {
    const float dt = engine::Time::deltaTime();
    ChaserTimer(dt);
    ReviveShield(dt);
    ReadInput();
    if (!controller) return;
    MoveBody(dt);
    // Nothing more while paused or dead.
    if (GameControllState::pause || iDie) return;
    ObstacleAhead();
    Score(dt);
    // As this frame's movement left it, for every step below.
    const bool grounded = controller->isGrounded();
    JumpEnd(dt, grounded);
    Falling(grounded);
    TimedPowerUps(dt);
    FlightOrPlane(dt, grounded);
    FallOff();
    RollOrFastFall(dt, grounded);
}

void Controller::ChaserTimer(float dt) {
    if (!zombieFollow) return;
    zt += dt;
    if (zt > 5.0f) {
        zombieFollow = false;
        zt = 0.0f;
    }
}

void Controller::ReviveShield(float dt) {
    if (!GameControllState::SaveMe) return;
    savingTime += dt;
    Show(shieldEffect, true);
    if (!animPlaySaving) {
        SetRoutine(&AnimationManager::Run);
        animPlaySaving = true;
        // A revive in the middle of a flight or plane (the death stopped the climb): the flight
        // step sets the climb clip again, which the death clip had replaced.
        flyAnimation = false;
        planeAnimation = false;
    }
    if (savingTime > 4.0f) {
        savingTime = 0.0f;
        GameControllState::SaveMe = false;
        animPlaySaving = false;
        Show(shieldEffect, false);
    }
    iDie = false;
    Show(dieEffect, false);
}

void Controller::ReadInput() {
    // A press held over a pause is dropped: after Continue a swipe needs a new press, or the old
    // press point would be measured against wherever the pointer is by then.
    if (GameControllState::pause) iTouchStateFlag = 0;
    if (iDie || GameControllState::pause) return;
    const SwipeDirection swipe = TrackSwipe();
    if (swipe != SwipeDirection::Null) {
        lastSwipe_ = swipe;
        ++swipesRead_;
    }
    switch (swipe) {
    case SwipeDirection::Duck:
        iRoll = true;
        break;
    case SwipeDirection::Jump:
        Jump();
        break;
    case SwipeDirection::Right:
        Right();
        break;
    case SwipeDirection::Left:
        Left();
        break;
    case SwipeDirection::Null:
        break;
    }
}

void Controller::MoveBody(float dt) {
    moveDirection = transform().TransformDirection(moveDirection);
    moveDirection.z = iDie ? 0.0f : 2.0f * speed * static_cast<float>(speedBonus);
    moveDirection.y -= gravity * dt * static_cast<float>(gPower);
    controller->Move(moveDirection * dt);
    glm::vec3 p = transform().position();
    p.x = common::SmoothTowards(p.x, curPosition, kLaneSlideRate * dt);
    transform().SetPosition(p);
}

void Controller::ObstacleAhead() {
    if (const std::string* tag = RayTag({0, 0, 1}, 0.5f);
        tag && *tag == tags::kObstacle && !GameControllState::SaveMe) {
        Dead();
    }
}

void Controller::Score(float dt) {
    // The bonus also drives the next frame's forward run.
    speedBonus = (iFly || iPlane) ? 2 : 1;
    Distance += dt * (speed * 0.5f * static_cast<float>(speedBonus) / 3.0f);
    if (Distance > speedAddDistance) AddSpeed();
}

void Controller::JumpEnd(float dt, bool grounded) {
    if (!iJump) return;
    timeJumping -= dt;
    if (timeJumping < 0.0f && grounded) {
        jumpUsed = 0;
        iJump = false;
    }
}

void Controller::Falling(bool grounded) {
    if (!grounded && !iJump && !iFly && !iPlane) SetRoutine(&AnimationManager::JumpEnd);
}

void Controller::TimedPowerUps(float dt) {
    RunTimedEffects(iMagnet, PowerUpTimer(cM), magnetTime, {magnetObject}, dt);
    RunTimedEffects(doubleJump, PowerUpTimer(cJ), doubleJumpTime, {lTap, rTap}, dt);
}

struct Controller::ClimbPowerUp {
    bool& on;                           ///< the power-up's flag
    float& seconds;                     ///< the seconds it has run
    engine::GameObject* model;          ///< shown until the descent
    bool& climbClipSet;                 ///< the climb clip has been set
    void (Controller::*setClimbClip)(); ///< sets it
    float descendAt;                    ///< seconds at which the descent starts
    float endAt;                        ///< seconds at which the power-up ends
    float descentGravity;               ///< gravity from the descent on
};

void Controller::FlightOrPlane(float dt, bool grounded) {
    if (iFly) {
        Climb({iFly, cF, jpuckObject, flyAnimation, &Controller::FlyAnim, flyTime + 3.0f, flyTime + 3.1f,
               30.0f},
              dt);
    } else if (iPlane) {
        Climb({iPlane, pl, planeObject, planeAnimation, &Controller::PlaneAnim, 18.0f, 18.1f, 22.0f}, dt);
    } else if (setGrav && grounded) {
        gravity = 30.0f;
        setGrav = false;
    }
}

void Controller::Climb(const ClimbPowerUp& power, float dt) {
    Show(power.model, true);
    if (!power.climbClipSet) (this->*power.setClimbClip)();
    PowerUpTimer timer(power.seconds);
    timer.Advance(dt);
    const glm::vec3 p = transform().position();
    if (p.y >= 10.0f) {
        coinIsVisible = true;
        transform().SetPosition({p.x, 11.0f, p.z});
    }
    if (!timer.Reached(power.descendAt)) return;
    coinIsVisible = false;
    Show(power.model, false);
    power.climbClipSet = false;
    gravity = power.descentGravity;
    moveDirection.y += -power.descentGravity * dt;
    if (timer.Reached(power.endAt)) {
        power.on = false;
        timer.Clear();
        setGrav = true;
        GameControllState::SaveMe = true;
    }
}

void Controller::FallOff() {
    if (transform().position().y < -7.0f) iDie = true;
}

void Controller::RollOrFastFall(float dt, bool grounded) {
    if (!iRoll) {
        controller->SetCenter({0.0f, kStandingCentreY, 0.0f});
        if (ShadowPlane) ShadowPlane->transform().SetLocalScale(kShadowScale);
        controller->SetHeight(kStandingHeight);
        return;
    }
    if (grounded && !iFly && !iPlane && rollTime == 0.0f && !iJump) {
        SetRoutine(&AnimationManager::Roll);
        controller->SetCenter({0.0f, 0.6f, 0.0f});
        controller->SetHeight(0.0f);
        gPower = 1;
        if (ShadowPlane) ShadowPlane->transform().SetLocalScale({0.85f, 0.85f, 0.1f});
        AudiosManagerState::Play("Swipe");
    } else if (!grounded && !iFly && !iPlane && gPower != 5) {
        gPower = 5;
        AudiosManagerState::Play("Swipe");
        iRoll = false;
        return;
    }
    rollTime += dt;
    if (rollTime >= kRollSeconds) {
        iRoll = false;
        rollTime = 0.0f;
    }
}

void Controller::AddSpeed() {
    speed += 0.4f;
    speedAddDistance *= 2.0f;
    if (speed > 30.0f) speed = 30.0f;
}

void Controller::FlyAnim() {
    flyAnimation = true;
    SetRoutine(&AnimationManager::FlyUp);
}

void Controller::PlaneAnim() {
    planeAnimation = true;
    SetRoutine(&AnimationManager::PlaneUp);
}

void Controller::Jump() {
    if (iPlane || iFly || iJump || jumpUsed > 1) return;
    gPower = 1;
    // A jump ends a roll in progress; its timer goes with it, or the next down swipe would only
    // run out the old timer instead of rolling.
    if (iRoll) rollTime = 0.0f;
    iRoll = false;
    const bool grounded = controller && controller->isGrounded();
    if (grounded && !doubleJump) {
        SetRoutine(&AnimationManager::JumpStart2);
        moveDirection.y = jumpHeight;
        iJump = true;
        AudiosManagerState::Play("Jump");
        jumpUsed += 1;
    }
    if (doubleJump) {
        SetRoutine(&AnimationManager::JumpStart);
        jumpUsed += 1;
        moveDirection.y = jumpHeight;
        AudiosManagerState::Play("Jump");
        if (jumpUsed >= 2) iJump = true;
    }
}

void Controller::Left() {
    if (curPosition == 0.0f || curPosition == swipeDistance) {
        curPosition = curPosition == 0.0f ? -swipeDistance : 0.0f;
        AudiosManagerState::Play("Swipe");
        SetRoutine(iFly ? &AnimationManager::FlyLeft : iPlane ? &AnimationManager::PlaneLeft : &AnimationManager::TurnLeft);
    } else if (!iPlane && !iFly && !iJump) {
        // Already in the left lane: a bump against the edge.
        SetRoutine(&AnimationManager::TurnRight);
        AudiosManagerState::Play("Hit");
    }
}

void Controller::Right() {
    if (curPosition == 0.0f || curPosition == -swipeDistance) {
        curPosition = curPosition == 0.0f ? swipeDistance : 0.0f;
        AudiosManagerState::Play("Swipe");
        SetRoutine(iFly ? &AnimationManager::FlyRight
                        : iPlane ? &AnimationManager::PlaneRight : &AnimationManager::TurnRight);
    } else if (!iPlane && !iFly && !iJump) {
        SetRoutine(&AnimationManager::TurnLeft);
        AudiosManagerState::Play("Hit");
    }
}

void Controller::Dead() {
    if (iDie) return;
    AudiosManagerState::Play("Hit");
    iDie = true;
    SetRoutine(&AnimationManager::Die);
    Show(dieEffect, true);
}

void Controller::CheckSceneData(engine::SceneDataCheck& out) const {
    const engine::GameObject& self = gameObject();
    if (!self.GetComponent<engine::CharacterController>()) out.Add(self, "no CharacterController");
    if (!transform().Find("ShadowPlane")) out.Add(self, "no child \"ShadowPlane\"");
    const std::pair<const char*, engine::GameObject*> refs[] = {{"raycast", raycast},
                                                                {"dieEffect", dieEffect},
                                                                {"shieldEffect", shieldEffect},
                                                                {"jpuckObject", jpuckObject},
                                                                {"magnetObject", magnetObject},
                                                                {"lTap", lTap},
                                                                {"rTap", rTap},
                                                                {"planeObject", planeObject}};
    for (const auto& [field, obj] : refs) {
        if (!obj) out.NotSet(self, "Controller", field);
    }
    if (raycast && !raycast->transform().IsChildOf(transform()))
        out.Add(self, "Controller.raycast is not below the character");
}
