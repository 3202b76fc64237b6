/*
 * Start keeps the animation pointer that Update polls for the character's death; without an
 * animation both do nothing.
 */
#include "world/SetAnimationSpeed.h"

#include "platform/Animation.h"
#include "platform/GameObject.h"
#include "state/ControllerState.h"

void SetAnimationSpeed::Start() {
    _ani = gameObject().GetComponent<engine::Animation>();
    if (!_ani) return;
    if (const engine::AnimationClip* clip = _ani->defaultClip()) _ani->GetState(clip->name())->speed = animSpeed;
}

void SetAnimationSpeed::Update() {
    if (!ControllerState::iDie || !_ani) return;
    const engine::AnimationClip* clip = _ani->defaultClip();
    // Another clip playing alone does not lead to a stop.
    if (clip && _ani->IsPlaying(clip->name())) _ani->Stop();
}
