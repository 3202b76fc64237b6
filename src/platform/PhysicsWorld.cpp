#include "platform/PhysicsWorld.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <typeinfo>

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

bool Ignored(const Collider& c, const GameObject* ignore) {
    return ignore && c.transform().IsChildOf(ignore->transform());
}

/// Sort order of the broad phase: along z, ties by registration.
bool Before(const Aabb& a, std::uint32_t serialA, const Aabb& b, std::uint32_t serialB) {
    if (a.min.z != b.min.z) return a.min.z < b.min.z;
    return serialA < serialB;
}

/// Margin for culling by bounds, so that float rounding in a query's own box never drops a
/// collider that the exact test would meet.
float CullMargin(float a, float b) { return 1e-3f + 1e-5f * (std::fabs(a) + std::fabs(b)); }

} // namespace

PhysicsWorld::PhysicsWorld(Scene& scene) : scene_(scene) {
    // Room for a busy step from the start, so that the lists seldom grow during a run.
    constexpr std::size_t kPairs = 128;
    current_.reserve(kPairs);
    previousKeys_.reserve(kPairs);
    currentKeys_.reserve(kPairs);
    found_.reserve(kSolidSearchRoom);
    // Room for every collider of a busy run scene (the coins of the blocks laid ahead among
    // them) in each band, so that a collider moving to the other band does not grow it mid-run.
    constexpr std::size_t kColliderRoom = 1024;
    for (Band& band : bands_)
        band.entries.reserve(kColliderRoom);
    stale_.reserve(kColliderRoom);
    colliders_.reserve(2 * kColliderRoom);
    proxies_.reserve(2 * kColliderRoom);
}

PhysicsWorld::~PhysicsWorld() {
    // Colliders outliving the world must not call back into it.
    for (Collider* c : colliders_) {
        if (!c) continue;
        c->registered_ = false;
        c->world_ = nullptr;
        std::erase(c->transform().colliders_, c);
    }
}

void PhysicsWorld::Register(Collider& c) {
    if (c.registered_) return;
    c.registered_ = true;
    c.world_ = this;
    c.worldIndex_ = colliders_.size();
    c.serial_ = nextSerial_++;
    colliders_.push_back(&c);
    // Placed for real by the next refresh.
    c.band_ = kShort;
    c.entryIndex_ = bands_[kShort].entries.size();
    Entry entry{Aabb{}, &c, c.serial_, false};
    entry.active = c.isActiveAndEnabled();
    entry.trigger = c.isTrigger;
    entry.slot = static_cast<std::uint32_t>(c.worldIndex_);
    entry.owner = &c.gameObject();
    bands_[kShort].entries.push_back(entry);
    c.transform().colliders_.push_back(&c);
    c.stale_ = false;
    MarkStale(c);
    ++changes_;
}

void PhysicsWorld::Unregister(Collider& c) {
    if (!c.registered_) return;
    // Leave a hole instead of shifting: pairs being delivered refer to slots.
    colliders_[c.worldIndex_] = nullptr;
    bands_[c.band_].entries[c.entryIndex_].collider = nullptr;
    bands_[c.band_].holes = true;
    if (c.stale_) std::erase(stale_, &c);
    std::erase(c.transform().colliders_, &c);
    c.registered_ = false;
    c.stale_ = false;
    c.world_ = nullptr;
    holes_ = true;
    ++changes_;
}

void PhysicsWorld::MarkStale(Collider& c) {
    ++changes_;
    if (c.stale_) return;
    c.stale_ = true;
    stale_.push_back(&c);
}

void PhysicsWorld::ActivityChanged(Collider& c) {
    bands_[c.band_].entries[c.entryIndex_].active = c.isActiveAndEnabled();
}

void PhysicsWorld::Compact() {
    if (!holes_ || delivering_) return;
    std::erase(colliders_, nullptr);
    for (std::size_t i = 0; i < colliders_.size(); ++i) {
        Collider* c = colliders_[i];
        c->worldIndex_ = i;
        bands_[c->band_].entries[c->entryIndex_].slot = static_cast<std::uint32_t>(i);
    }
    holes_ = false;
}

void PhysicsWorld::Band::Compact() {
    if (!holes) return;
    const auto firstHole =
        std::find_if(entries.begin(), entries.end(), [](const Entry& e) { return e.collider == nullptr; });
    // Entries from the first hole on move down: an out-of-place one may now stand there, and
    // entries that met across a hole were never compared.
    if (unsorted) {
        sortFrom = std::min(sortFrom, static_cast<std::size_t>(firstHole - entries.begin()));
        movedCount = kMovedRoom + 1;
    }
    entries.erase(
        std::remove_if(firstHole, entries.end(), [](const Entry& e) { return e.collider == nullptr; }),
        entries.end());
    maxExtentZ = 0.0f;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        entries[i].collider->entryIndex_ = i;
        maxExtentZ = std::max(maxExtentZ, entries[i].bounds.max.z - entries[i].bounds.min.z);
    }
    holes = false;
}

void PhysicsWorld::Band::CheckOrderAt(std::size_t i) {
    // The band was in order before the change, so entries in order with both neighbours
    // everywhere something changed mean the whole band is.
    // Every pair of neighbours out of order is found by a check at one of its two entries, so
    // the entries before the lowest such check are in order among themselves.
    if ((i > 0 &&
         Before(entries[i].bounds, entries[i].serial, entries[i - 1].bounds, entries[i - 1].serial)) ||
        (i + 1 < entries.size() &&
         Before(entries[i + 1].bounds, entries[i + 1].serial, entries[i].bounds, entries[i].serial))) {
        unsorted = true;
        sortFrom = std::min(sortFrom, i);
        if (movedCount < kMovedRoom) moved[movedCount] = entries[i].collider;
        ++movedCount;
    }
}

bool PhysicsWorld::Band::InvertedAt(std::size_t i) const {
    return Before(entries[i].bounds, entries[i].serial, entries[i - 1].bounds, entries[i - 1].serial);
}

void PhysicsWorld::Band::SwapDown(std::size_t i) {
    std::swap(entries[i], entries[i - 1]);
    entries[i].collider->entryIndex_ = i;
    entries[i - 1].collider->entryIndex_ = i - 1;
}

bool PhysicsWorld::Band::PlaceMoved() {
    // Every pair of neighbours out of order has an entry on the list (the check of the later
    // of the two changes saw both final bounds). An entry taken from the list is moved, one
    // swap of an out-of-order pair at a time, until it is in order with both neighbours; the
    // pair that meets where it left is the only new one, and joins the list when out of order.
    // When the list is empty no neighbours are out of order, so the band is sorted; the order
    // is strict, so this is the order that sorting the whole band gives.
    std::size_t pending = movedCount;
    while (pending > 0) {
        const std::size_t from = moved[--pending]->entryIndex_;
        std::size_t i = from;
        while (i > 0 && InvertedAt(i)) {
            SwapDown(i);
            --i;
        }
        while (i + 1 < entries.size() && InvertedAt(i + 1)) {
            SwapDown(i + 1);
            ++i;
        }
        // The neighbours that met where the entry stood: (from, from + 1) after a move down,
        // (from - 1, from) after a move up.
        const std::size_t met = i < from ? from + 1 : i > from ? from : 0;
        if (met > 0 && met < entries.size() && InvertedAt(met)) {
            if (pending == kMovedRoom) return false;
            moved[pending++] = entries[met].collider;
        }
    }
    return true;
}

void PhysicsWorld::Band::Sort() {
    if (!unsorted) return;
    unsorted = false;
    const bool tooMany = movedCount > kMovedRoom;
    const bool placed = !tooMany && PlaceMoved();
    movedCount = 0;
    if (placed) {
        sortFrom = std::numeric_limits<std::size_t>::max();
        return;
    }
    // Entries placed before the list ran out of room may stand anywhere: sort the whole band.
    if (!tooMany) sortFrom = 0;
    // Insertion sort from the first entry that may be out of place (the order is strict, so
    // the result is the one sorting the whole band gives): only the few that moved are.
    const std::size_t from = std::max<std::size_t>(sortFrom, 1);
    sortFrom = std::numeric_limits<std::size_t>::max();
    for (std::size_t i = from; i < entries.size(); ++i) {
        if (!Before(entries[i].bounds, entries[i].serial, entries[i - 1].bounds, entries[i - 1].serial)) continue;
        const Entry moving = entries[i];
        std::size_t j = i;
        for (; j > 0 && Before(moving.bounds, moving.serial, entries[j - 1].bounds, entries[j - 1].serial); --j) {
            entries[j] = entries[j - 1];
            entries[j].collider->entryIndex_ = j;
        }
        entries[j] = moving;
        moving.collider->entryIndex_ = j;
    }
}

std::size_t PhysicsWorld::Band::FirstReaching(float zMin) const {
    const float from = zMin - maxExtentZ - CullMargin(zMin, maxExtentZ);
    // The first entry not below `from`, walked to from the last answer.
    std::size_t i = std::min(hint, entries.size());
    while (i > 0 && !(entries[i - 1].bounds.min.z < from)) --i;
    while (i < entries.size() && entries[i].bounds.min.z < from) ++i;
    hint = i;
    return i;
}

void PhysicsWorld::Refresh() const {
    // Most queries find nothing to do: rays come in runs with nothing moving in between.
    if (stale_.empty() && !bands_[kShort].holes && !bands_[kLong].holes) return;
    for (Band& band : bands_) band.Compact();
    if (stale_.empty()) return;
    for (Collider* c : stale_) {
        c->stale_ = false;
        Entry e = bands_[c->band_].entries[c->entryIndex_];
        Capsule capsule;
        e.capsule = c->worldCapsule(capsule);
        e.bounds = e.capsule ? CapsuleBounds(capsule) : c->worldBounds();
        e.plainBox = typeid(*c) == typeid(BoxCollider);
        // The transform must be clean now, or its next change would not be reported.
        (void)c->transform().localToWorld();
        const float extent = e.bounds.max.z - e.bounds.min.z;
        const int band = extent > kLongExtent ? kLong : kShort;
        if (band == c->band_) {
            bands_[band].entries[c->entryIndex_] = e;
            bands_[band].CheckOrderAt(c->entryIndex_);
        } else {
            bands_[c->band_].entries[c->entryIndex_].collider = nullptr;
            bands_[c->band_].holes = true;
            c->band_ = band;
            c->entryIndex_ = bands_[band].entries.size();
            bands_[band].entries.push_back(e);
            bands_[band].CheckOrderAt(c->entryIndex_);
        }
        bands_[band].maxExtentZ = std::max(bands_[band].maxExtentZ, extent);
    }
    stale_.clear();
    for (Band& band : bands_) {
        band.Compact();
        band.Sort();
    }
}

bool PhysicsWorld::RaySpan(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                           glm::vec3& dir, glm::vec3& lo, glm::vec3& hi) {
    const float len2 = glm::dot(direction, direction);
    if (!(len2 > 0.0f) || !(maxDistance >= 0.0f) || !std::isfinite(len2)) return false;
    dir = direction / std::sqrt(len2);
    // The box around the ray's segment; an unbounded ray culls nothing.
    lo = glm::vec3(-std::numeric_limits<float>::infinity());
    hi = glm::vec3(std::numeric_limits<float>::infinity());
    if (std::isfinite(maxDistance) && std::isfinite(origin.x) && std::isfinite(origin.y) &&
        std::isfinite(origin.z)) {
        const glm::vec3 end = origin + dir * maxDistance;
        for (int k = 0; k < 3; ++k) {
            const float margin = CullMargin(origin[k], maxDistance);
            lo[k] = std::min(origin[k], end[k]) - margin;
            hi[k] = std::max(origin[k], end[k]) + margin;
        }
    }
    return true;
}

namespace {

/// The nearest solid hit of a ray so far, over broad-phase entries or gathered candidates.
struct NearestHit {
    float best = std::numeric_limits<float>::infinity();
    Collider* found = nullptr;
    std::uint32_t serial = 0;
    glm::vec3 normal{0.0f};

    /// Whether bounds the caller found near the ray's span [lo, hi] (by z from below and the
    /// search order) can be left out without a test.
    static bool Culled(const Aabb& b, const glm::vec3& lo, const glm::vec3& hi) {
        return b.max.z < lo.z || b.min.x > hi.x || b.max.x < lo.x || b.min.y > hi.y || b.max.y < lo.y;
    }

    /// Tests one collider that Culled kept.
    template <typename E>
    void Consider(const E& e, const glm::vec3& origin, const glm::vec3& dir, float maxDistance,
                  const GameObject* ignore) {
        Collider* c = e.collider;
        if (c->isTrigger || !c->isActiveAndEnabled()) return;
        // Shapes other than plain boxes cost more to test than the ignore check (the capsule of
        // the very character a ray looks past); the answer is the same either way.
        if (!e.plainBox && Ignored(*c, ignore)) return;
        float d;
        glm::vec3 nrm;
        // A plain box's own test is the box test on its bounds, which the entry holds already.
        if (e.plainBox ? !RayBox(origin, dir, maxDistance, e.bounds, d, nrm)
                       : !c->IntersectRay(origin, dir, maxDistance, d, nrm))
            return;
        // The nearest hit; equal distances go to the earlier registration.
        if ((d < best || (d == best && found && e.serial < serial)) &&
            (!e.plainBox || !Ignored(*c, ignore))) {
            best = d;
            found = c;
            serial = e.serial;
            normal = nrm;
        }
    }

    bool Fill(const glm::vec3& origin, const glm::vec3& dir, RaycastHit& hit) const {
        if (!found) return false;
        hit.collider = found;
        hit.distance = best;
        hit.point = origin + dir * best;
        hit.normal = normal;
        return true;
    }
};

bool Inside(const glm::vec3& lo, const glm::vec3& hi, const Aabb& region) {
    return lo.x >= region.min.x && lo.y >= region.min.y && lo.z >= region.min.z && hi.x <= region.max.x &&
           hi.y <= region.max.y && hi.z <= region.max.z;
}

} // namespace

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                           RaycastHit& hit, const GameObject* ignore) const {
    glm::vec3 dir, lo, hi;
    if (!RaySpan(origin, direction, maxDistance, dir, lo, hi)) return false;
    Refresh();
    NearestHit nearest;
    for (const Band& band : bands_) {
        const std::size_t first = std::isfinite(lo.z) ? band.FirstReaching(lo.z) : 0;
        for (std::size_t i = first, n = band.entries.size(); i < n; ++i) {
            const Entry& e = band.entries[i];
            if (e.bounds.min.z > hi.z) break;
            if (!NearestHit::Culled(e.bounds, lo, hi)) nearest.Consider(e, origin, dir, maxDistance, ignore);
        }
    }
    return nearest.Fill(origin, dir, hit);
}

void PhysicsWorld::GatherRayRegion(const Aabb& region, RayRegion& out) const {
    Refresh();
    out.bounds_ = region;
    out.world_ = this;
    out.version_ = changes_;
    out.candidates_.clear();
    // Both bands merged in sweep order, so that a cast can stop at the first entry past its span.
    const std::vector<Entry>& shortOnes = bands_[kShort].entries;
    const std::vector<Entry>& longOnes = bands_[kLong].entries;
    std::size_t s = bands_[kShort].FirstReaching(region.min.z), l = bands_[kLong].FirstReaching(region.min.z);
    while (s < shortOnes.size() || l < longOnes.size()) {
        const bool takeShort =
            l == longOnes.size() || (s < shortOnes.size() && Before(shortOnes[s].bounds, shortOnes[s].serial,
                                                                    longOnes[l].bounds, longOnes[l].serial));
        const Entry& e = takeShort ? shortOnes[s++] : longOnes[l++];
        if (e.bounds.min.z > region.max.z) {
            // Everything further on in this band starts later still.
            if (takeShort)
                s = shortOnes.size();
            else
                l = longOnes.size();
            continue;
        }
        if (!TouchesInclusive(e.bounds, region)) continue;
        out.candidates_.push_back(RayRegion::Candidate{e.bounds, e.collider, e.serial, e.plainBox});
    }
}

void PhysicsWorld::GatherRayRegions(const Aabb* regions, RayRegion* const* outs, std::size_t count) const {
    if (count == 0) return;
    Refresh();
    float zMin = regions[0].min.z, zMax = regions[0].max.z;
    for (std::size_t i = 0; i < count; ++i) {
        RayRegion& out = *outs[i];
        out.bounds_ = regions[i];
        out.world_ = this;
        out.version_ = changes_;
        out.candidates_.clear();
        zMin = std::min(zMin, regions[i].min.z);
        zMax = std::max(zMax, regions[i].max.z);
    }
    // The walk of GatherRayRegion over the stretch that covers every region: an entry before
    // a region's own start, or after its end, cannot touch it, and each region's colliders
    // come in the same order.
    const std::vector<Entry>& shortOnes = bands_[kShort].entries;
    const std::vector<Entry>& longOnes = bands_[kLong].entries;
    std::size_t s = bands_[kShort].FirstReaching(zMin), l = bands_[kLong].FirstReaching(zMin);
    while (s < shortOnes.size() || l < longOnes.size()) {
        const bool takeShort =
            l == longOnes.size() || (s < shortOnes.size() && Before(shortOnes[s].bounds, shortOnes[s].serial,
                                                                    longOnes[l].bounds, longOnes[l].serial));
        const Entry& e = takeShort ? shortOnes[s++] : longOnes[l++];
        if (e.bounds.min.z > zMax) {
            if (takeShort)
                s = shortOnes.size();
            else
                l = longOnes.size();
            continue;
        }
        for (std::size_t i = 0; i < count; ++i) {
            if (TouchesInclusive(e.bounds, regions[i]))
                outs[i]->candidates_.push_back(
                    RayRegion::Candidate{e.bounds, e.collider, e.serial, e.plainBox});
        }
    }
}

bool PhysicsWorld::Current(const RayRegion& region) const {
    return region.world_ == this && region.version_ == changes_ && stale_.empty();
}

void PhysicsWorld::GatherRayRegion(const RayRegion& from, const Aabb& region, RayRegion& out) const {
    if (!Current(from) || !Inside(region.min, region.max, from.bounds_)) {
        GatherRayRegion(region, out);
        return;
    }
    // Every collider touching `region` touches `from`'s bounds too, and `from` keeps the
    // world's sweep order: the ones touching `region`, in order, are what the world gives.
    out.bounds_ = region;
    out.world_ = this;
    out.version_ = from.version_;
    out.candidates_.clear();
    for (const RayRegion::Candidate& c : from.candidates_) {
        if (c.bounds.min.z > region.max.z) break;
        if (TouchesInclusive(c.bounds, region)) out.candidates_.push_back(c);
    }
}

bool PhysicsWorld::Raycast(const RayRegion& region, const glm::vec3& origin, const glm::vec3& direction,
                           float maxDistance, RaycastHit& hit, const GameObject* ignore) const {
    glm::vec3 dir, lo, hi;
    if (!RaySpan(origin, direction, maxDistance, dir, lo, hi)) return false;
    // Anything that may have changed the answer sends the ray through the whole world.
    if (!Current(region) || !Inside(lo, hi, region.bounds_))
        return Raycast(origin, direction, maxDistance, hit, ignore);
    NearestHit nearest;
    for (const RayRegion::Candidate& e : region.candidates_) {
        if (e.bounds.min.z > hi.z) break;
        if (!NearestHit::Culled(e.bounds, lo, hi)) nearest.Consider(e, origin, dir, maxDistance, ignore);
    }
    return nearest.Fill(origin, dir, hit);
}

void PhysicsWorld::GatherSolidBoxes(const Aabb& region, const GameObject* ignore,
                                    std::vector<Aabb>& out) const {
    out.clear();
    Refresh();
    found_.clear();
    for (const Band& band : bands_) {
        for (std::size_t i = band.FirstReaching(region.min.z), n = band.entries.size(); i < n; ++i) {
            const Entry& e = band.entries[i];
            if (e.bounds.min.z > region.max.z) break;
            if (e.capsule || !TouchesInclusive(e.bounds, region)) continue;
            const Collider* c = e.collider;
            if (c->isTrigger || !c->isActiveAndEnabled() || Ignored(*c, ignore)) continue;
            found_.push_back(Found{e.bounds, e.serial});
        }
    }
    // Callers get them in registration order.
    std::sort(found_.begin(), found_.end(), [](const Found& a, const Found& b) { return a.serial < b.serial; });
    for (const Found& f : found_) out.push_back(f.bounds);
}

void PhysicsWorld::DeliverContacts() {
    if (delivering_) {
        Log::Error("PhysicsWorld::DeliverContacts called from a contact entry; ignored");
        return;
    }
    Compact();
    Refresh();

    // The bands are in sweep order already: merging them gives the order of the sweep.
    proxies_.clear();
    bool anyTrigger = false;
    const std::vector<Entry>& shortOnes = bands_[kShort].entries;
    const std::vector<Entry>& longOnes = bands_[kLong].entries;
    for (std::size_t s = 0, l = 0; s < shortOnes.size() || l < longOnes.size();) {
        const bool takeShort = l == longOnes.size() ||
                               (s < shortOnes.size() && Before(shortOnes[s].bounds, shortOnes[s].serial,
                                                               longOnes[l].bounds, longOnes[l].serial));
        const Entry& e = takeShort ? shortOnes[s++] : longOnes[l++];
        if (!e.active) continue;
        Proxy p;
        p.isCapsule = e.capsule && e.collider->worldCapsule(p.capsule);
        p.bounds = e.bounds;
        p.owner = e.owner;
        p.slot = e.slot;
        p.serial = e.serial;
        p.trigger = e.trigger;
        anyTrigger = anyTrigger || p.trigger;
        proxies_.push_back(p);
    }

    current_.clear();
    if (anyTrigger) {
        // Sweep along z, the direction the track runs in.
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
        if (p.began && (AwaitsStart(*colliders_[p.slotA]) || AwaitsStart(*colliders_[p.slotB]))) {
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

void PhysicsWorld::CoverMask(Collider& c, std::size_t upTo) {
    const auto& components = c.gameObject().components();
    upTo = std::min({upTo, components.size(), kMasked});
    for (std::size_t i = c.maskedCount_; i < upTo; ++i) {
        if (components[i]->asBehaviour()) c.behaviourMask_ |= std::uint64_t{1} << i;
    }
    c.maskedCount_ = std::max(c.maskedCount_, upTo);
}

Behaviour* PhysicsWorld::BehaviourAt(Collider& c, std::size_t index) {
    const auto& components = c.gameObject().components();
    if (index >= kMasked) return components[index]->asBehaviour();
    if (index >= c.maskedCount_) CoverMask(c, kMasked);
    // The mask says it is one: the cheap cast is exact.
    return (c.behaviourMask_ >> index) & 1u ? static_cast<Behaviour*>(components[index].get()) : nullptr;
}

bool PhysicsWorld::AwaitsStart(Collider& c) {
    for (std::size_t i = 0, n = c.gameObject().components().size(); i < n; ++i) {
        const Behaviour* b = BehaviourAt(c, i);
        if (b && !b->startCalled() && b->isActiveAndEnabled()) return true;
    }
    return false;
}

bool PhysicsWorld::StaysQuiet(Collider& c) {
    const std::size_t count = c.gameObject().components().size();
    if (c.quietStaysCount_ == count) return true;
    if (count > kMasked) return false;
    if (count > c.maskedCount_) CoverMask(c, count);
    std::uint64_t bits =
        c.behaviourMask_ & (count == kMasked ? ~std::uint64_t{0} : (std::uint64_t{1} << count) - 1);
    while (bits != 0) {
        const auto i = static_cast<std::size_t>(std::countr_zero(bits));
        bits &= bits - 1;
        if (!static_cast<const Behaviour*>(c.gameObject().components()[i].get())->staysUnheard_) return false;
    }
    c.quietStaysCount_ = count;
    return true;
}

void PhysicsWorld::Deliver(std::uint32_t slotToHear, std::uint32_t slotOther, bool began) {
    // A stay on a side whose behaviours all keep the empty handler calls nothing there.
    if (!began) {
        Collider* h = colliders_[slotToHear];
        if (!h || StaysQuiet(*h)) return;
    }
    auto live = [&] {
        Collider* h = colliders_[slotToHear];
        Collider* o = colliders_[slotOther];
        return h && o && h->isActiveAndEnabled() && o->isActiveAndEnabled();
    };
    if (!live()) return;
    Collider& hearing = *colliders_[slotToHear];
    Collider& other = *colliders_[slotOther];
    // The components present now, in their order (an entry may add components to the object):
    // the first ones through the mask of which are behaviours, so that the many components
    // that are not (renderers, colliders, animations) cost nothing.
    const std::size_t count = hearing.gameObject().components().size();
    const std::size_t masked = std::min(count, kMasked);
    if (masked > hearing.maskedCount_) CoverMask(hearing, masked);
    std::uint64_t bits =
        hearing.behaviourMask_ & (masked == kMasked ? ~std::uint64_t{0} : (std::uint64_t{1} << masked) - 1);
    auto hear = [&](Behaviour* b) {
        // Most behaviours on the objects in contact (the character's, the coins') have nothing
        // to do while a contact stays: once the empty handler has run, it is not called again.
        if (!b->startCalled() || (!began && b->staysUnheard_) || !b->isActiveAndEnabled()) return true;
        if (began) {
            b->OnTriggerEnter(other);
        } else {
            b->OnTriggerStay(other);
        }
        return live();
    };
    while (bits != 0) {
        const auto i = static_cast<std::size_t>(std::countr_zero(bits));
        bits &= bits - 1;
        // Re-read: an entry that added components may have moved the list.
        if (!hear(static_cast<Behaviour*>(hearing.gameObject().components()[i].get()))) return;
    }
    for (std::size_t i = kMasked; i < count; ++i) {
        Behaviour* b = dynamic_cast<Behaviour*>(hearing.gameObject().components()[i].get());
        if (b && !hear(b)) return;
    }
}

} // namespace engine
