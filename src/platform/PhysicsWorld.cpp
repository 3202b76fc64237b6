#include "platform/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>

#include "platform/Behaviour.h"
#include "platform/Collider.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/Transform.h"

namespace engine {

namespace {

bool TouchesInclusive(const Aabb& a, const Aabb& b) {
    return a.min.x <= b.max.x && b.min.x <= a.max.x && a.min.y <= b.max.y && b.min.y <= a.max.y &&
           a.min.z <= b.max.z && b.min.z <= a.max.z;
}

/// Whether a behaviour of `object` takes part but has not had its first frame yet.
bool AwaitsStart(const GameObject& object) {
    for (const auto& c : object.components()) {
        auto* b = dynamic_cast<const Behaviour*>(c.get());
        if (b && !b->startCalled() && b->isActiveAndEnabled()) return true;
    }
    return false;
}

bool Ignored(const Collider& c, const GameObject* ignore) {
    return ignore && c.transform().IsChildOf(ignore->transform());
}

} // namespace

PhysicsWorld::PhysicsWorld(Scene& scene) : scene_(scene) {}

PhysicsWorld::~PhysicsWorld() {
    // Colliders outliving the world must not call back into it.
    for (Collider* c : colliders_) {
        if (c) c->registered_ = false;
    }
}

void PhysicsWorld::Register(Collider& c) {
    if (c.registered_) return;
    c.registered_ = true;
    c.worldIndex_ = colliders_.size();
    c.serial_ = nextSerial_++;
    colliders_.push_back(&c);
}

void PhysicsWorld::Unregister(Collider& c) {
    if (!c.registered_) return;
    // Leave a hole instead of shifting: pairs being delivered refer to slots.
    colliders_[c.worldIndex_] = nullptr;
    c.registered_ = false;
    holes_ = true;
}

void PhysicsWorld::Compact() {
    if (!holes_ || delivering_) return;
    std::erase(colliders_, nullptr);
    for (std::size_t i = 0; i < colliders_.size(); ++i)
        colliders_[i]->worldIndex_ = i;
    holes_ = false;
}

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                           RaycastHit& hit, const GameObject* ignore) const {
    const float len2 = glm::dot(direction, direction);
    if (!(len2 > 0.0f) || !(maxDistance >= 0.0f) || !std::isfinite(len2)) return false;
    const glm::vec3 dir = direction / std::sqrt(len2);
    float best = std::numeric_limits<float>::infinity();
    Collider* found = nullptr;
    glm::vec3 foundNormal(0.0f);
    for (Collider* c : colliders_) {
        if (!c || c->isTrigger || !c->isActiveAndEnabled()) continue;
        float d;
        glm::vec3 n;
        // Strictly nearer only: equal distances stay with the earlier registration.
        if (c->IntersectRay(origin, dir, maxDistance, d, n) && d < best && !Ignored(*c, ignore)) {
            best = d;
            found = c;
            foundNormal = n;
        }
    }
    if (!found) return false;
    hit.collider = found;
    hit.distance = best;
    hit.point = origin + dir * best;
    hit.normal = foundNormal;
    return true;
}

void PhysicsWorld::GatherSolidBoxes(const Aabb& region, const GameObject* ignore,
                                    std::vector<Aabb>& out) const {
    out.clear();
    Capsule unused;
    for (Collider* c : colliders_) {
        if (!c || c->isTrigger || !c->isActiveAndEnabled() || c->worldCapsule(unused)) continue;
        Aabb b = c->worldBounds();
        if (TouchesInclusive(b, region) && !Ignored(*c, ignore)) out.push_back(b);
    }
}

void PhysicsWorld::DeliverContacts() {
    if (delivering_) {
        Log::Error("PhysicsWorld::DeliverContacts called from a contact entry; ignored");
        return;
    }
    Compact();

    proxies_.clear();
    bool anyTrigger = false;
    for (std::size_t i = 0; i < colliders_.size(); ++i) {
        Collider* c = colliders_[i];
        if (!c || !c->isActiveAndEnabled()) continue;
        Proxy p;
        p.isCapsule = c->worldCapsule(p.capsule);
        p.bounds = p.isCapsule ? CapsuleBounds(p.capsule) : c->worldBounds();
        p.owner = &c->gameObject();
        p.slot = static_cast<std::uint32_t>(i);
        p.serial = c->serial_;
        p.trigger = c->isTrigger;
        anyTrigger = anyTrigger || p.trigger;
        proxies_.push_back(p);
    }

    current_.clear();
    if (anyTrigger) {
        // Sort and sweep along z, the direction the track runs in.
        std::sort(proxies_.begin(), proxies_.end(), [](const Proxy& a, const Proxy& b) {
            if (a.bounds.min.z != b.bounds.min.z) return a.bounds.min.z < b.bounds.min.z;
            return a.serial < b.serial;
        });
        const std::size_t n = proxies_.size();
        for (std::size_t i = 0; i < n; ++i) {
            const Proxy& a = proxies_[i];
            for (std::size_t j = i + 1; j < n && proxies_[j].bounds.min.z < a.bounds.max.z; ++j) {
                const Proxy& b = proxies_[j];
                if ((!a.trigger && !b.trigger) || a.owner == b.owner) continue;
                if (!AabbOverlap(a.bounds, b.bounds)) continue;
                bool overlap = true;
                if (a.isCapsule && b.isCapsule) {
                    overlap = CapsulesOverlap(a.capsule, b.capsule);
                } else if (a.isCapsule) {
                    overlap = CapsuleOverlapsBox(a.capsule, b.bounds);
                } else if (b.isCapsule) {
                    overlap = CapsuleOverlapsBox(b.capsule, a.bounds);
                }
                if (!overlap) continue;
                const Proxy& first = a.serial < b.serial ? a : b;
                const Proxy& second = a.serial < b.serial ? b : a;
                Pair pair;
                pair.key = (static_cast<std::uint64_t>(first.serial) << 32) | second.serial;
                pair.slotA = first.slot;
                pair.slotB = second.slot;
                current_.push_back(pair);
            }
        }
        std::sort(current_.begin(), current_.end(),
                  [](const Pair& x, const Pair& y) { return x.key < y.key; });
    }

    currentKeys_.clear();
    for (Pair& p : current_) {
        p.began = !std::binary_search(previousKeys_.begin(), previousKeys_.end(), p.key);
        // Physics runs before the first-frame entries, so a contact found in an object's
        // first frame would begin before its behaviours can hear it. Such a pair stays new
        // until they have started (at most one frame), so that no behaviour misses the begin.
        if (p.began && (AwaitsStart(colliders_[p.slotA]->gameObject()) ||
                        AwaitsStart(colliders_[p.slotB]->gameObject()))) {
            p.postponed = true;
            continue;
        }
        currentKeys_.push_back(p.key);
    }
    previousKeys_.swap(currentKeys_);

    // All pairs are known before the first entry runs; entries may switch colliders off, make
    // objects or queue destruction, and each delivery checks again that both are still on.
    delivering_ = true;
    for (const Pair& p : current_) {
        if (p.postponed) continue;
        Deliver(p.slotA, p.slotB, p.began);
        Deliver(p.slotB, p.slotA, p.began);
    }
    delivering_ = false;
}

void PhysicsWorld::Deliver(std::uint32_t slotToHear, std::uint32_t slotOther, bool began) {
    auto live = [&] {
        Collider* h = colliders_[slotToHear];
        Collider* o = colliders_[slotOther];
        return h && o && h->isActiveAndEnabled() && o->isActiveAndEnabled();
    };
    if (!live()) return;
    GameObject& object = colliders_[slotToHear]->gameObject();
    Collider& other = *colliders_[slotOther];
    // By index: an entry may add components to the object.
    const auto& components = object.components();
    const std::size_t count = components.size();
    for (std::size_t i = 0; i < count; ++i) {
        auto* b = dynamic_cast<Behaviour*>(components[i].get());
        if (!b || !b->startCalled() || !b->isActiveAndEnabled()) continue;
        if (began) {
            b->OnTriggerEnter(other);
        } else {
            b->OnTriggerStay(other);
        }
        if (!live()) return;
    }
}

} // namespace engine
