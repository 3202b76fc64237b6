#include "app/StateHash.h"

#include <unordered_set>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/Behaviour.h"
#include "platform/Collider.h"
#include "platform/GameObject.h"
#include "platform/PhysicsWorld.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "runner/Controller.h"
#include "state/CameraShakeState.h"
#include "state/Common.h"
#include "state/ControllerState.h"
#include "state/GameControllState.h"
#include "state/itemAbsorbState.h"

namespace app {

namespace {

void AddVec(StateHash& h, const glm::vec3& v) {
    h.Add(v.x);
    h.Add(v.y);
    h.Add(v.z);
}

// The number of objects in the tree of `t`, its own included.
std::size_t SubtreeSize(const engine::Transform& t) {
    std::size_t n = 1;
    for (const engine::Transform* c : t.children())
        n += SubtreeSize(*c);
    return n;
}

} // namespace

void StateHash::AddBytes(const void* data, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
        hash_ ^= p[i];
        hash_ *= 0x100000001b3ull; // FNV-1a prime
    }
}

std::uint64_t StateHash::OfRun(engine::Scene& scene) {
    // Overlays that only draw (the first-run hints, up on fresh saved data and not on others;
    // the badge of a replay watched in the window) are left out: a run hashes the same whichever
    // of them it shows.
    static thread_local std::vector<engine::GameObject*> overlays; // kept: no allocation per frame
    overlays.clear();
    scene.FindAllWithTag(tags::kDrawingOnly, overlays);
    auto inOverlay = [](const engine::GameObject& o) {
        for (const engine::GameObject* overlay : overlays)
            if (o.transform().IsChildOf(overlay->transform())) return true;
        return false;
    };
    std::size_t overlayObjects = 0;
    for (const engine::GameObject* overlay : overlays) overlayObjects += SubtreeSize(overlay->transform());

    StateHash h;
    h.Add(engine::Time::time());
    h.Add(engine::Time::frameCount());
    h.Add(engine::Random::State());
    h.Add(scene.buildIndex());
    h.Add(
        static_cast<std::uint64_t>(scene.objectCount() - overlayObjects));

    h.Add(ControllerState::speed);
    h.Add(ControllerState::Distance);
    h.Add(ControllerState::jumpHeight);
    for (bool flag :
         {ControllerState::iRoll, ControllerState::iFly, ControllerState::iPlane, ControllerState::iDie,
          ControllerState::iJump, ControllerState::iMagnet, ControllerState::doubleJump,
          ControllerState::coinIsVisible, ControllerState::zombieFollow})
        h.Add(flag);
    for (float t : {ControllerState::rollTime, ControllerState::pl, ControllerState::cF, ControllerState::cJ,
                    ControllerState::cM, ControllerState::doubleCoinTime, ControllerState::flyTime,
                    ControllerState::doubleJumpTime, ControllerState::magnetTime})
        h.Add(t);
    h.Add(GameControllState::coin);
    h.Add(GameControllState::pause);
    h.Add(GameControllState::SaveMe);
    h.Add(GameControllState::loadS);
    h.Add(itemAbsorbState::doubleCoin);
    h.Add(itemAbsorbState::cointimer);
    h.Add(itemAbsorbState::getPotato);
    h.Add(CameraShakeState::_elapsed);
    h.Add(CameraShakeState::_time);
    h.Add(CameraShakeState::_power);
    h.Add(CameraShakeState::percentComplete);
    h.Add(CameraShakeState::_mode);
    AddVec(h, CameraShakeState::originalPosition);

    if (const engine::GameObject* player = scene.FindWithTag(tags::kPlayer)) {
        AddVec(h, player->transform().position());
        if (const Controller* runner = player->GetComponent<Controller>()) {
            AddVec(h, runner->velocity());
            h.Add(runner->lane());
        }
    }

    // Objects with a behaviour or a collider, each once: the behaviours' objects first, then
    // the colliders' (both lists keep creation order). Pure decoration is left out.
    std::unordered_set<const engine::GameObject*> seen;
    auto addObject = [&](const engine::GameObject& o) {
        if (!o.activeInHierarchy() || inOverlay(o) || !seen.insert(&o).second) return;
        AddVec(h, o.transform().position());
    };
    for (const engine::Behaviour* b : scene.behaviours())
        if (b) addObject(b->gameObject());
    for (const engine::Collider* c : scene.physics().colliders())
        if (c) addObject(c->gameObject());
    h.Add(static_cast<std::uint64_t>(seen.size()));
    return h.value();
}

std::string StateHash::Hex(std::uint64_t hash) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text(16, '0');
    for (int i = 15; i >= 0; --i) {
        text[static_cast<std::size_t>(i)] = kDigits[hash & 0xf];
        hash >>= 4;
    }
    return text;
}

} // namespace app
