#include "runner/Controller.h"

#include <algorithm>
#include <cmath>

#include "persistence/ProtectedPrefs.h"
#include "platform/CharacterController.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/PhysicsWorld.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "state/AudiosManagerState.h"
#include "state/GameControllState.h"

namespace {

void Show(engine::GameObject* o, bool on) {
    if (o) o->SetActive(on);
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

    auto isWall = [](const std::string* tag) { return tag && (*tag == "Obstracles" || *tag == "Floor"); };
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
    if (const std::string* tag = RayTag({0, -1, 0}, 0.7f); tag && *tag == "Lava") {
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

void Controller::Update() {
    const float dt = engine::Time::deltaTime();

    // 1. Chaser timer.
    if (zombieFollow) {
        zt += dt;
        if (zt > 5.0f) {
            zombieFollow = false;
            zt = 0.0f;
        }
    }

    // 2. Revive shield.
    if (GameControllState::SaveMe) {
        savingTime += dt;
        Show(shieldEffect, true);
        if (!animPlaySaving) {
            SetRoutine(&AnimationManager::Run);
            animPlaySaving = true;
            // A revive in the middle of a flight or plane (the death stopped the climb): the flight
            // step below sets the climb clip again, which the death clip had replaced.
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

    // 3. Input. A press held over a pause is dropped: after Continue a swipe needs a new press,
    // or the old press point would be measured against wherever the pointer is by then.
    if (GameControllState::pause) iTouchStateFlag = 0;
    if (!iDie && !GameControllState::pause) {
        switch (TrackSwipe()) {
        case SwipeDirection::Duck: iRoll = true; break;
        case SwipeDirection::Jump: Jump(); break;
        case SwipeDirection::Right: Right(); break;
        case SwipeDirection::Left: Left(); break;
        case SwipeDirection::Null: break;
        }
    }

    if (!controller) return;

    // 4. Movement, also while dead or paused.
    moveDirection = transform().TransformDirection(moveDirection);
    moveDirection.z = iDie ? 0.0f : 2.0f * speed * static_cast<float>(speedBonus);
    moveDirection.y -= gravity * dt * static_cast<float>(gPower);
    controller->Move(moveDirection * dt);
    {
        glm::vec3 p = transform().position();
        float t = std::clamp(9.0f * dt, 0.0f, 1.0f);
        p.x += (curPosition - p.x) * t;
        transform().SetPosition(p);
    }

    // 5. Nothing more while paused or dead.
    if (GameControllState::pause || iDie) return;

    // 6. Obstacle ahead.
    if (const std::string* tag = RayTag({0, 0, 1}, 0.5f);
        tag && *tag == "Obstracles" && !GameControllState::SaveMe) {
        Dead();
    }

    // 7. Speed bonus for the next frame's movement.
    speedBonus = (iFly || iPlane) ? 2 : 1;

    // 8. Score and speed-ups, at most one per frame.
    Distance += dt * (speed * 0.5f * static_cast<float>(speedBonus) / 3.0f);
    if (Distance > speedAddDistance) AddSpeed();

    const bool grounded = controller->isGrounded();

    // 9. Jump end.
    if (iJump) {
        timeJumping -= dt;
        if (timeJumping < 0.0f && grounded) {
            jumpUsed = 0;
            iJump = false;
        }
    }

    // 10. Falling.
    if (!grounded && !iJump && !iFly && !iPlane) SetRoutine(&AnimationManager::JumpEnd);

    // 11. Magnet.
    if (iMagnet) {
        Show(magnetObject, true);
        cM += dt;
        if (cM >= magnetTime) {
            iMagnet = false;
            Show(magnetObject, false);
            cM = 0.0f;
        }
    }

    // 12. Jump boots.
    if (doubleJump) {
        Show(lTap, true);
        Show(rTap, true);
        cJ += dt;
        if (cJ >= doubleJumpTime) {
            doubleJump = false;
            Show(lTap, false);
            Show(rTap, false);
            cJ = 0.0f;
        }
    }

    // 13. Flight, else plane.
    auto holdAtFlightHeight = [this] {
        glm::vec3 p = transform().position();
        if (p.y >= 10.0f) {
            coinIsVisible = true;
            transform().SetPosition({p.x, 11.0f, p.z});
        }
    };
    if (iFly) {
        Show(jpuckObject, true);
        if (!flyAnimation) FlyAnim();
        cF += dt;
        holdAtFlightHeight();
        if (cF >= flyTime + 3.0f) {
            coinIsVisible = false;
            Show(jpuckObject, false);
            flyAnimation = false;
            gravity = 30.0f;
            moveDirection.y += -30.0f * dt;
            if (cF >= flyTime + 3.1f) {
                iFly = false;
                cF = 0.0f;
                setGrav = true;
                GameControllState::SaveMe = true;
            }
        }
    } else if (iPlane) {
        Show(planeObject, true);
        if (!planeAnimation) PlaneAnim();
        pl += dt;
        holdAtFlightHeight();
        if (pl >= 18.0f) {
            coinIsVisible = false;
            Show(planeObject, false);
            planeAnimation = false;
            gravity = 22.0f;
            moveDirection.y += -22.0f * dt;
            if (pl >= 18.1f) {
                iPlane = false;
                pl = 0.0f;
                setGrav = true;
                GameControllState::SaveMe = true;
            }
        }
    } else if (setGrav && grounded) {
        gravity = 30.0f;
        setGrav = false;
    }

    // 14. A fall kills without the death operation.
    if (transform().position().y < -7.0f) iDie = true;

    // 15. Roll and fast fall.
    if (iRoll) {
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
        if (rollTime >= 0.55f) {
            iRoll = false;
            rollTime = 0.0f;
        }
    } else {
        controller->SetCenter({0.0f, 1.1f, 0.0f});
        if (ShadowPlane) ShadowPlane->transform().SetLocalScale({0.7f, 0.7f, 0.1f});
        controller->SetHeight(1.5f);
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
