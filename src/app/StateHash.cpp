#include "app/StateHash.h"

#include <algorithm>
#include <cstdint>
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

// Marks the objects a hash has taken, by slot index, so that each is taken once. A slot is
// marked when its entry equals the current round; a new round starts with every slot unmarked
// without touching the list, which only grows when the scene holds more objects than ever
// before (so a settled run hashes without allocating).
class SeenObjects {
public:
    // Marks for the slots of a busy run scene from the start, so that a new highest slot does
    // not grow them mid-run.
    SeenObjects() : marks_(2048, 0u) {}
    void NewRound() {
        if (++round_ == 0) { // wrapped: clear the old marks once
            std::fill(marks_.begin(), marks_.end(), 0u);
            round_ = 1;
        }
    }
    /// Marks the slot; false when it was marked already this round.
    bool Insert(std::uint32_t index) {
        if (index >= marks_.size()) marks_.resize(std::max<std::size_t>(index + 1, marks_.size() * 2), 0u);
        if (marks_[index] == round_) return false;
        marks_[index] = round_;
        return true;
    }
    /// Marks the objects of the tree of `t`, its own included, and returns how many it holds
    /// (a tree inside another tree marked too counts again).
    std::size_t InsertTree(const engine::Transform& t) {
        Insert(t.gameObject().id().index);
        std::size_t n = 1;
        for (const engine::Transform* c : t.children())
            n += InsertTree(*c);
        return n;
    }

private:
    std::vector<std::uint32_t> marks_;
    std::uint32_t round_ = 0;
};

} // namespace

void StateHash::AddBytes(const void* data, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
        hash_ ^= p[i];
        hash_ *= kPrime;
    }
}

std::uint64_t StateHash::OfRun(engine::Scene& scene) {
    // Overlays that only draw (the first-run hints, up on fresh saved data and not on others;
    // the badge of a replay watched in the window) are left out: a run hashes the same whichever
    // of them it shows.
    static thread_local std::vector<engine::GameObject*> overlays; // kept: no allocation per frame
    overlays.clear();
    scene.FindAllWithTag(tags::kDrawingOnly, overlays);
    // The overlays' objects are marked as taken before anything is taken, so that the walks
    // below pass over them.
    thread_local SeenObjects seen;
    seen.NewRound();
    std::size_t overlayObjects = 0;
    for (const engine::GameObject* overlay : overlays)
        overlayObjects += seen.InsertTree(overlay->transform());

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
    // Live objects have distinct slots, so the slot index tells them apart.
    std::uint64_t taken = 0;
    auto addObject = [&](const engine::GameObject& o) {
        if (!o.activeInHierarchy() || !seen.Insert(o.id().index)) return;
        ++taken;
        AddVec(h, o.transform().position());
    };
    for (const engine::Behaviour* b : scene.behaviours())
        if (b) addObject(b->gameObject());
    for (const engine::Collider* c : scene.physics().colliders())
        if (c) addObject(c->gameObject());
    h.Add(taken);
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
