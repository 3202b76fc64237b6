/*
 * Keeps a chaser behind the character and picks its clip, visibility and cry from the
 * ControllerState flags. Start looks up the target and animation and begins the delay that holds
 * back the cry. LateUpdate then chooses one of three modes, each setting startPos.z, and moves
 * posZombie by that offset. Without a live target the mode still applies, but the move is skipped.
 */
#include "world/ZombieController.h"

#include <algorithm>
#include <string>

#include "platform/Animation.h"
#include "platform/GameObject.h"
#include "platform/MeshRenderer.h"
#include "platform/Scene.h"
#include "platform/SceneDataCheck.h"
#include "platform/Time.h"
#include "state/AudiosManagerState.h"
#include "state/Common.h"
#include "state/ControllerState.h"

namespace {
using common::SmoothTowards;

constexpr float kFollowZ = -1.5f;
constexpr float kAwayZ = -5.0f;
constexpr float kAttackZ = -1.7f;
constexpr float kAttackSpeed = 0.65f;
// Below this height the character has fallen: the chaser stays where it is.
constexpr float kFallenY = -1.0f;
} // namespace

void ZombieController::Start() {
    target = scene().FindWithTag(tags::kPlayer);
    anim = gameObject().GetComponent<engine::Animation>();
    itStart = true;
    Invoke(kStartDelay, [this] { itPlay(); });
}

engine::GameObject* ZombieController::LiveTarget() {
    // A newly assigned target is taken as alive; after that only its handle is trusted.
    if (target != checkedTarget_) {
        checkedTarget_ = target;
        targetId_ = target ? target->id() : engine::ObjectId{};
    }
    // Looks up the stored id instead of touching target, which may dangle once its object is
    // destroyed. Clearing both pointers makes a later assignment count as new, even at the same
    // address.
    if (target && !scene().Get(targetId_)) target = checkedTarget_ = nullptr;
    return target;
}

void ZombieController::ShowMesh(bool shown) {
    if (meshZombie) meshZombie->SetEnabled(shown);
}

void ZombieController::PlayClip(const char* clip, float speed) {
    if (!anim) return;
    if (engine::AnimationState* state = anim->GetState(clip)) state->speed = speed;
    anim->Play(clip); // one that already plays runs on
}

void ZombieController::LateUpdate() {
    // A death in mid-jump fails this test and falls through to follow or away.
    if (ControllerState::iDie && !ControllerState::iFly && !ControllerState::iJump &&
        !ControllerState::iPlane) {
        ShowMesh(true);
        PlayClip("ZombieAttack", kAttackSpeed);
        startPos.z = kAttackZ;
    } else if (ControllerState::zombieFollow && !ControllerState::iFly && !ControllerState::iPlane) {
        ShowMesh(true);
        startPos.z = kFollowZ;
        // During the start delay audioZ stays false, so the cry is postponed, not lost.
        if (!audioZ && !itStart) {
            AudiosManagerState::Play("Zomb");
            audioZ = true;
        }
        PlayClip("ZombieRun", 1.0f);
    } else {
        ShowMesh(false);
        startPos.z = kAwayZ;
        audioZ = false;
        PlayClip("ZombieRun", 1.0f);
    }

    engine::GameObject* player = LiveTarget();
    if (!player) return;
    const float dt = engine::Time::deltaTime();
    const glm::vec3 character = player->transform().position();
    posZombie.x = SmoothTowards(posZombie.x, character.x, 5.0f * dt);
    posZombie.y = SmoothTowards(posZombie.y, character.y + startPos.y, 5.0f * dt);
    // No lag along the run (a full lerp step, written directly so the distance is exact).
    posZombie.z = character.z + startPos.z;
    // posZombie goes on tracking during a fall; only the transform is held. In follow mode a
    // character at z 10 gives 8.5.
    if (character.y >= kFallenY) transform().SetPosition(posZombie);
}

// Fetches the animation itself, since anim is filled only in Start; without one, both clips are
// reported.
void ZombieController::CheckSceneData(engine::SceneDataCheck& out) const {
    const auto* a = gameObject().GetComponent<engine::Animation>();
    for (const char* clip : {"ZombieRun", "ZombieAttack"}) {
        if (!a || !a->GetClip(clip)) out.Add(gameObject(), "no clip \"" + std::string(clip) + "\"");
    }
    if (!meshZombie) out.NotSet(gameObject(), "ZombieController", "meshZombie");
}
