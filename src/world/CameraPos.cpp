#include "world/CameraPos.h"

#include <algorithm>

#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "state/Common.h"
#include "state/GameControllState.h"

namespace {
using common::SmoothTowards;

} // namespace

void CameraPos::Start() {
    engine::Time::SetVSyncCount(0);
    target = scene().FindWithTag(tags::kPlayer);
}

engine::GameObject* CameraPos::LiveTarget() {
    // A newly assigned target is taken as alive; after that only its handle is trusted, so a
    // destroyed character is never touched through a dangling pointer.
    if (target != checkedTarget_) {
        checkedTarget_ = target;
        targetId_ = target ? target->id() : engine::ObjectId{};
    }
    if (target && !scene().Get(targetId_)) target = checkedTarget_ = nullptr;
    return target;
}

void CameraPos::Update() {
    if (FPSLimit != engine::Time::targetFrameRate()) engine::Time::SetTargetFrameRate(FPSLimit);
}

void CameraPos::LateUpdate() {
    if (GameControllState::pause) return;
    engine::GameObject* player = LiveTarget();
    if (!player) return;

    const float dt = engine::Time::deltaTime();
    const glm::vec3 character = player->transform().position();
    posCamera.x = SmoothTowards(posCamera.x, character.x, 4.0f * dt);
    posCamera.y = SmoothTowards(posCamera.y, character.y + startPos.y, 3.0f * dt);
    // No lag along the run (a full lerp step, written directly so the distance is exact).
    posCamera.z = character.z + startPos.z;
    engine::Transform& t = transform();
    t.SetPosition(posCamera);

    const glm::vec3 current = t.eulerAngles();
    angleCam.x = angle;
    angleCam.y = SmoothTowards(angleCam.y, 0.0f, dt);
    angleCam.z = current.z;
    // Degrees in 0..360 as reported, interpolated as plain numbers.
    const float f = 2.0f * dt;
    t.SetEulerAngles(glm::vec3(SmoothTowards(current.x, angleCam.x, f), SmoothTowards(current.y, angleCam.y, f),
                               SmoothTowards(current.z, angleCam.z, f)));
}
