#include "app/StateHash.h"

#include <unordered_set>

#include <glm/vec3.hpp>

#include "flow/GameControll.h"
#include "pickups/itemAbsorb.h"
#include "platform/Behaviour.h"
#include "platform/Collider.h"
#include "platform/GameObject.h"
#include "platform/PhysicsWorld.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "runner/Controller.h"
#include "state/Common.h"
#include "world/CameraShake.h"

namespace app {

namespace {

void AddVec(StateHash& h, const glm::vec3& v) {
    h.Add(v.x);
    h.Add(v.y);
    h.Add(v.z);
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
    StateHash h;
    h.Add(engine::Time::time());
    h.Add(engine::Time::frameCount());
    h.Add(engine::Random::State());
    h.Add(scene.buildIndex());
    h.Add(static_cast<std::uint64_t>(scene.objectCount()));

    h.Add(Controller::speed);
    h.Add(Controller::Distance);
    h.Add(Controller::jumpHeight);
    for (bool flag : {Controller::iRoll, Controller::iFly, Controller::iPlane, Controller::iDie, Controller::iJump,
                      Controller::iMagnet, Controller::doubleJump, Controller::coinIsVisible, Controller::zombieFollow})
        h.Add(flag);
    for (float t : {Controller::rollTime, Controller::pl, Controller::cF, Controller::cJ, Controller::cM,
                    Controller::doubleCoinTime, Controller::flyTime, Controller::doubleJumpTime,
                    Controller::magnetTime})
        h.Add(t);
    h.Add(GameControll::coin);
    h.Add(GameControll::pause);
    h.Add(GameControll::SaveMe);
    h.Add(GameControll::loadS);
    h.Add(itemAbsorb::doubleCoin);
    h.Add(itemAbsorb::cointimer);
    h.Add(itemAbsorb::getPotato);
    h.Add(CameraShake::_elapsed);
    h.Add(CameraShake::_time);
    h.Add(CameraShake::_power);
    h.Add(CameraShake::percentComplete);
    h.Add(CameraShake::_mode);
    AddVec(h, CameraShake::originalPosition);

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
        if (!o.activeInHierarchy() || !seen.insert(&o).second) return;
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
