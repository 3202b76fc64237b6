#include "runner/Controller.h"

#include <cmath>

#include "platform/Input.h"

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

void Controller::ResetStatics() {
    speed = 0.0f;
    Distance = 0.0f;
    jumpHeight = 10.0f;
    iRoll = iFly = iPlane = iDie = iJump = iMagnet = doubleJump = coinIsVisible = false;
    zombieFollow = true;
    rollTime = pl = cF = cJ = cM = 0.0f;
    doubleCoinTime = flyTime = doubleJumpTime = magnetTime = 0.0f;
}

// --- Swipe input

void Controller::ResetSwipe() {
    iTouchStateFlag = 0;
    sSwipeDirection = SwipeDirection::Null;
    fFinalX = fFinalY = inputX = inputY = fInitialX = fInitialY = 0.0f;
}

SwipeDirection Controller::TrackSwipe() {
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
