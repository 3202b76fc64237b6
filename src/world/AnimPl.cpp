/*
 * Starts a scenery animation on the character's contact and stops it on death; without an
 * animation it does nothing.
 */
#include "world/AnimPl.h"

#include "platform/Animation.h"
#include "platform/Collider.h"
#include "platform/GameObject.h"
#include "state/Common.h"
#include "state/ControllerState.h"
#include "world/CameraShake.h"

void AnimPl::ShakeCam() { CameraShake::Shake(2.0f, 0.07f, ShakeMode::XZ); }

void AnimPl::Start() { _ani = obj ? obj->GetComponent<engine::Animation>() : nullptr; }

void AnimPl::OnTriggerEnter(engine::Collider& other) {
    if (!other.gameObject().CompareTag(tags::kPlayer) || !_ani) return;
    _ani->Play();
    // Tested after Play, so it sees the clip just started; other clips bring no shake.
    if (_ani->IsPlaying("Mamont")) Invoke(kShakeDelay, [this] { ShakeCam(); });
}

void AnimPl::Update() {
    if (ControllerState::iDie && _ani) _ani->Stop();
}
