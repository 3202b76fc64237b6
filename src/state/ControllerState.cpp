/*
 * Restores the runner's static fields to their declared defaults: zero or false, except jumpHeight
 * (10) and zombieFollow (true).
 */
#include "state/ControllerState.h"

void ControllerState::ResetStatics() {
    speed = 0.0f;
    Distance = 0.0f;
    jumpHeight = 10.0f;
    iRoll = iFly = iPlane = iDie = iJump = iMagnet = doubleJump = coinIsVisible = false;
    zombieFollow = true;
    rollTime = pl = cF = cJ = cM = 0.0f;
    doubleCoinTime = flyTime = doubleJumpTime = magnetTime = 0.0f;
}
