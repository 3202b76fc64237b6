/*
 * Pulls coins by recording the touched coin and raising the flag before Com starts, because the
 * new pull reads both in its first step and would end at once on a lowered flag.
 */
#include "pickups/Magnet.h"

#include <glm/geometric.hpp>

#include "platform/Collider.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "state/Common.h"
#include "state/ControllerState.h"
#include "state/GameControllState.h"

namespace {

const glm::vec3 kPulledScale{0.1f, 0.1f, 0.1f};
constexpr float kReachedDistance = 4.0f;

using common::SmoothTowards;

} // namespace

void Magnet::OnTriggerStay(engine::Collider& cc) {
    if (!cc.gameObject().CompareTag(tags::kCoin) || !ControllerState::iMagnet || GameControllState::pause) return;
    b = cc.gameObject().id();
    isLoop = true;
    StartCoroutine(Com());
}

engine::Task Magnet::Com() {
    for (;;) {
        if (!isLoop) co_return;
        engine::GameObject* coin = scene().Get(b);
        // A coin already picked up (or no target point in the scene) ends the pull.
        if (!coin || !magnetAbsorbPos) co_return;
        engine::Transform& t = coin->transform();
        const glm::vec3 target = magnetAbsorbPos->transform().position();
        const float dt = engine::Time::smoothDeltaTime();
        t.SetPosition(SmoothTowards(t.position(), target, ControllerState::speed * dt));
        // The scale factor is a sixth of the position's: with speed 12 and dt 0.02 it is 0.04
        // against 0.24.
        t.SetLocalScale(SmoothTowards(t.localScale(), kPulledScale, ControllerState::speed / 6.0f * dt));
        // Closer than 4 units, the flag drops for all running pulls; they end at their next step
        // unless a new contact raises it first.
        if (glm::distance(t.position(), target) < kReachedDistance) isLoop = false;
        co_await engine::NextFrame{};
    }
}
