#include "pickups/Magnet.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "platform/Collider.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "state/ControllerState.h"
#include "state/GameControllState.h"

namespace {

const glm::vec3 kPulledScale{0.1f, 0.1f, 0.1f};
constexpr float kReachedDistance = 4.0f;

glm::vec3 Lerp(const glm::vec3& a, const glm::vec3& b, float t) {
    return a + (b - a) * std::clamp(t, 0.0f, 1.0f);
}

} // namespace

void Magnet::OnTriggerStay(engine::Collider& cc) {
    if (!cc.gameObject().CompareTag("Coin") || !ControllerState::iMagnet || GameControllState::pause) return;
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
        t.SetPosition(Lerp(t.position(), target, ControllerState::speed * dt));
        t.SetLocalScale(Lerp(t.localScale(), kPulledScale, ControllerState::speed / 6.0f * dt));
        if (glm::distance(t.position(), target) < kReachedDistance) isLoop = false;
        co_await engine::NextFrame{};
    }
}
