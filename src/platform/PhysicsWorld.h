#pragma once
// The scene's collision world: ray casts against solid colliders and trigger contacts that
// begin and stay, found once per physics step and delivered to the behaviours on the two
// objects afterwards, never from inside collision code. Deterministic: results depend only on
// the colliders and the order in which they were registered.
//
// Contacts: every pair of active colliders on different objects that overlap, where at least
// one is a trigger (trigger against trigger counts: a magnet volume on the character reports
// the coin triggers inside it). A pair seen in the previous step continues (stay), any other
// begins (enter); a pair whose collider was switched off or destroyed simply ends, and a
// collider made later never inherits an old pair. A pair that begins while a behaviour on
// either object still waits for its first frame (a scene's first frame, a fresh clone) is
// held back until that behaviour has started, so it hears the begin; a behaviour added to an
// object already in contact hears only the stays.

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/CollisionMath.h"

namespace engine {

class Behaviour;
class Collider;
class CharacterController;
class GameObject;
class PhysicsWorld;
class Scene;

/// What a ray met.
struct RaycastHit {
    Collider* collider = nullptr;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0.0f;
};

/// The colliders whose bounds touch one region of space, gathered once so that many rays cast
/// inside the region (a look down a lane) need not each search the whole world. Made by
/// PhysicsWorld::GatherRayRegion; a cast through it gives exactly what the plain cast gives,
/// and falls back to the plain cast for a ray that leaves the region or once colliders were
/// added, removed or moved after the gathering.
class RayRegion {
public:
    /// The region gathered for.
    const Aabb& bounds() const { return bounds_; }
    /// Colliders gathered.
    std::size_t size() const { return candidates_.size(); }
    /// Makes room for `n` colliders, so that gatherings up to that many do not allocate.
    void Reserve(std::size_t n) { candidates_.reserve(n); }
    /// The `i`th collider gathered (in the world's order along z) and its world bounds then.
    Collider& collider(std::size_t i) const { return *candidates_[i].collider; }
    const Aabb& boundsOf(std::size_t i) const { return candidates_[i].bounds; }

private:
    friend class PhysicsWorld;
    struct Candidate {
        Aabb bounds;
        Collider* collider = nullptr;
        std::uint32_t serial = 0;
        bool plainBox = false;
    };
    Aabb bounds_;
    // By bounds.min.z, then registration: a cast stops at the first one past its span. (A
    // lane holds a few dozen: skipping the start by a search as the world's bands do costs
    // more than it saves.)
    std::vector<Candidate> candidates_;
    const PhysicsWorld* world_ = nullptr;
    std::uint64_t version_ = 0; // the world's change count when gathered
};

class PhysicsWorld {
public:
    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// The scene this world belongs to.
    Scene& scene() const { return scene_; }

    /// The first solid (non-trigger) collider along the ray within `maxDistance`, if any.
    /// `direction` need not be normalised (a zero one hits nothing). A ray that starts inside
    /// a collider hits it at distance 0. Equal distances go to the collider registered first.
    /// Colliders of `ignore`'s object and of the objects below it are skipped.
    bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, RaycastHit& hit,
                 const GameObject* ignore = nullptr) const;

    /// Gathers into `out` every registered collider whose bounds touch `region`, for casts
    /// through Raycast(RayRegion&, ...). Reuses `out`'s room.
    void GatherRayRegion(const Aabb& region, RayRegion& out) const;
    /// GatherRayRegion(regions[i], *outs[i]) for each of the `count` regions, in one walk of
    /// the world (lanes side by side along the same stretch of track).
    void GatherRayRegions(const Aabb* regions, RayRegion* const* outs, std::size_t count) const;
    /// Gathers into `out` what GatherRayRegion(region, out) would, taking the colliders from
    /// `from` when `region` lies inside it and nothing changed since `from` was gathered (a
    /// narrower look, say down onto the ground, among a lane's colliders); otherwise from the
    /// world. `out` must not be `from`.
    void GatherRayRegion(const RayRegion& from, const Aabb& region, RayRegion& out) const;
    /// Whether casts through `region` are answered from its colliders: it was gathered by this
    /// world and no collider joined, left or moved since. A ray cast through a current region
    /// whose span lies inside its bounds can meet only colliders it holds.
    bool Current(const RayRegion& region) const;
    /// Raycast among the colliders of `region`: the same answer as the plain Raycast with the
    /// same arguments, cheaper when the ray's span lies inside the region and nothing changed
    /// since the gathering (otherwise it is the plain Raycast).
    bool Raycast(const RayRegion& region, const glm::vec3& origin, const glm::vec3& direction,
                 float maxDistance, RaycastHit& hit, const GameObject* ignore = nullptr) const;

    /// After the physics-step entries: finds trigger overlaps and calls OnTriggerEnter (new
    /// pair) or OnTriggerStay (continuing pair) on the started, active and enabled behaviours
    /// of both objects. Pairs go in registration order (of the earlier-registered collider,
    /// then the other); within a pair the earlier collider's object hears first.
    void DeliverContacts();

    /// World bounds of the active solid boxes touching `region`, in registration order,
    /// leaving out colliders of `ignore` and of the objects below it. Capsules are left out:
    /// they block nothing.
    void GatherSolidBoxes(const Aabb& region, const GameObject* ignore, std::vector<Aabb>& out) const;
    /// Solid boxes one search holds without growing its lists (a run's track meets far fewer).
    static constexpr std::size_t kSolidSearchRoom = 128;

    /// Trigger pairs found by the last DeliverContacts.
    std::size_t contactCount() const { return current_.size(); }

    // --- Registration by colliders.
    void Register(Collider& c);
    void Unregister(Collider& c);
    /// Registered colliders in registration order; an entry is null where a collider was
    /// removed since the last physics step.
    const std::vector<Collider*>& colliders() const { return colliders_; }

private:
    friend class Collider;
    /// A registered collider in the broad phase: its world bounds as of its last refresh.
    /// Entries stay sorted by (bounds.min.z, serial), the direction the track runs in.
    struct Entry {
        Aabb bounds;
        Collider* collider = nullptr; // null once unregistered, until the next compaction
        std::uint32_t serial = 0;
        bool capsule = false;
        bool plainBox = false; // a BoxCollider: its ray test is the box test on `bounds`
        // What the contact step needs of the collider, kept here so that it walks the entries
        // alone: whether it takes part (follows its activity), its kind, owner and slot.
        bool active = false;
        bool trigger = false;
        std::uint32_t slot = 0;
        const GameObject* owner = nullptr;
    };
    /// A collider taking part in this step, with its shape as of now.
    struct Proxy {
        Aabb bounds;
        Capsule capsule;
        const GameObject* owner = nullptr;
        std::uint32_t slot = 0;
        std::uint32_t serial = 0;
        bool trigger = false;
        bool isCapsule = false;
    };
    /// An overlapping pair: `a` registered before `b`.
    struct Pair {
        std::uint64_t key = 0; // serial of a, then serial of b
        std::uint32_t slotA = 0;
        std::uint32_t slotB = 0;
        bool began = false;
        bool postponed = false; // new, but a behaviour on one side has not started yet
    };
    /// A solid box found by GatherSolidBoxes, kept with its registration number for ordering.
    struct Found {
        Aabb bounds;
        std::uint32_t serial = 0;
    };
    void Compact();
    /// The unit direction of a ray and the box around its segment that its search culls by;
    /// false for a ray that meets nothing (zero or non-finite direction, negative length).
    static bool RaySpan(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                        glm::vec3& dir, glm::vec3& lo, glm::vec3& hi);
    /// Called by a collider whose world shape may have changed (its transform or its shape).
    void MarkStale(Collider& c);
    /// Called by a registered collider when whether it takes part (enabled, on an active
    /// object) may have changed.
    void ActivityChanged(Collider& c);
    /// Brings the broad phase up to date: new bounds for stale colliders, dropped entries
    /// removed, the order restored.
    void Refresh() const;
    /// Entries sorted by (bounds.min.z, serial). Colliders long along z live in a band of their
    /// own, so that they do not widen the window every query scans among the short ones.
    struct Band {
        std::vector<Entry> entries;
        float maxExtentZ = 0.0f; // no entry's bounds are longer along z than this
        bool holes = false;      // entries whose collider left
        bool unsorted = false;   // an entry changed and may be out of place
        // While unsorted: the entries before this index are in order among themselves.
        std::size_t sortFrom = std::numeric_limits<std::size_t>::max();
        // While unsorted: the colliders whose entries were found out of order with a
        // neighbour, when they are few; every other entry is in order with its neighbours.
        // `movedCount` over the room means too many to place one by one.
        static constexpr std::size_t kMovedRoom = 64;
        Collider* moved[kMovedRoom] = {};
        std::size_t movedCount = 0;
        // Where the last search ended: queries come in runs around the same place.
        mutable std::size_t hint = 0;
        /// Index of the first entry whose bounds may reach z `zMin` or beyond.
        std::size_t FirstReaching(float zMin) const;
        void Compact();
        /// Marks the band unsorted when entry `i` is out of order with a neighbour.
        void CheckOrderAt(std::size_t i);
        void Sort();
        /// Sort for a few entries out of place: each is moved to where it is in order with its
        /// neighbours; false when the entries to move outgrew the room (nothing is lost: the
        /// band is then sorted whole).
        bool PlaceMoved();
        /// Whether entry `i` must come before entry `i - 1`.
        bool InvertedAt(std::size_t i) const;
        /// Puts entries `i` and `i - 1` the other way round.
        void SwapDown(std::size_t i);
    };
    static constexpr int kShort = 0;
    static constexpr int kLong = 1;
    /// Bounds longer than this along z go to the long band.
    static constexpr float kLongExtent = 4.0f;
    void Deliver(std::uint32_t slotToHear, std::uint32_t slotOther, bool began);
    /// Components at the front of an object whose kind a collider keeps as a mask.
    static constexpr std::size_t kMasked = 64;
    /// Brings `c`'s mask of which components are behaviours up to its first `upTo` components.
    static void CoverMask(Collider& c, std::size_t upTo);
    /// The behaviour at component `index` of `c`'s object, or null; counts the object's
    /// components first when some are new.
    static Behaviour* BehaviourAt(Collider& c, std::size_t index);
    /// Whether a behaviour on `c`'s object takes part but has not had its first frame yet.
    static bool AwaitsStart(Collider& c);
    /// Whether a stay calls nothing on `c`'s object: every behaviour on it has shown that it
    /// keeps the empty stay handler (for good: components are only ever added).
    static bool StaysQuiet(Collider& c);

    Scene& scene_;
    std::vector<Collider*> colliders_;
    bool holes_ = false;
    bool delivering_ = false;
    std::uint32_t nextSerial_ = 1;
    // Grows whenever a collider joins, leaves or may have moved: a gathered RayRegion is good
    // while it stands still.
    std::uint64_t changes_ = 0;
    // The broad phase is brought up to date lazily by the queries, which are const.
    mutable Band bands_[2];
    mutable std::vector<Collider*> stale_;
    // Reused every step, so the steady state allocates nothing.
    std::vector<Proxy> proxies_;
    std::vector<Pair> current_;
    std::vector<std::uint64_t> previousKeys_;
    std::vector<std::uint64_t> currentKeys_;
    mutable std::vector<Found> found_;
};

} // namespace engine
