// Covers src/platform/PhysicsWorld.cpp.
// The collision world keeps the bounds of its colliders between queries. These cases check its
// answers against a plain search over the live bounds of every collider, while objects move,
// turn, change shape, switch off, come and go.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/CharacterController.h"
#include "platform/Collider.h"
#include "platform/PhysicsWorld.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

/// The ray answer by a search over every registered collider in registration order.
bool ReferenceRay(const PhysicsWorld& w, glm::vec3 origin, glm::vec3 direction, float maxDistance,
                  const GameObject* ignore, RaycastHit& hit) {
    const glm::vec3 dir = direction / std::sqrt(glm::dot(direction, direction));
    float best = std::numeric_limits<float>::infinity();
    Collider* found = nullptr;
    for (Collider* c : w.colliders()) {
        if (!c || c->isTrigger || !c->isActiveAndEnabled()) continue;
        float d;
        glm::vec3 n;
        if (c->IntersectRay(origin, dir, maxDistance, d, n) && d < best &&
            !(ignore && c->transform().IsChildOf(ignore->transform()))) {
            best = d;
            found = c;
        }
    }
    if (!found) return false;
    hit.collider = found;
    hit.distance = best;
    return true;
}

bool Touches(const Aabb& a, const Aabb& b) {
    return a.min.x <= b.max.x && b.min.x <= a.max.x && a.min.y <= b.max.y && b.min.y <= a.max.y &&
           a.min.z <= b.max.z && b.min.z <= a.max.z;
}

/// Trigger pairs by testing every pair of colliders.
std::size_t ReferencePairs(const PhysicsWorld& w) {
    std::vector<Collider*> on;
    for (Collider* c : w.colliders()) {
        if (c && c->isActiveAndEnabled()) on.push_back(c);
    }
    std::size_t pairs = 0;
    for (std::size_t i = 0; i < on.size(); ++i) {
        for (std::size_t j = i + 1; j < on.size(); ++j) {
            Collider& a = *on[i];
            Collider& b = *on[j];
            if ((!a.isTrigger && !b.isTrigger) || &a.gameObject() == &b.gameObject()) continue;
            Capsule ca, cb;
            const bool capA = a.worldCapsule(ca), capB = b.worldCapsule(cb);
            const Aabb ba = a.worldBounds(), bb = b.worldBounds();
            if (!AabbOverlap(ba, bb)) continue;
            bool overlap = true;
            if (capA && capB) {
                overlap = CapsulesOverlap(ca, cb);
            } else if (capA) {
                overlap = CapsuleOverlapsBox(ca, bb);
            } else if (capB) {
                overlap = CapsuleOverlapsBox(cb, ba);
            }
            if (overlap) ++pairs;
        }
    }
    return pairs;
}

class BroadPhaseTest : public testing_support::EngineFixture {};

TEST_F(BroadPhaseTest, FollowsParentsShapesAndActivity) {
    Scene s{"broad phase", 0};
    GameObject& parent = s.CreateObject("parent");
    GameObject& child = s.CreateObject("child", &parent.transform());
    child.transform().SetLocalPosition({0, 0, 5});
    auto& box = child.AddComponent<BoxCollider>(BoxColliderDef{glm::vec3(0.0f), glm::vec3(1.0f)});
    s.Activate();
    PhysicsWorld& w = s.physics();
    RaycastHit hit;
    const glm::vec3 down(0, -1, 0);
    ASSERT_TRUE(w.Raycast({0, 5, 5}, down, 10, hit));

    // The parent moves: the child's box goes with it, even though only the parent changed.
    parent.transform().SetPosition({0, 0, 40});
    EXPECT_FALSE(w.Raycast({0, 5, 5}, down, 10, hit));
    ASSERT_TRUE(w.Raycast({0, 5, 45}, down, 10, hit));
    EXPECT_EQ(hit.collider, &box);

    // Grown along z past the long-collider threshold and back: found from anywhere along it.
    box.SetSize({1, 1, 30});
    ASSERT_TRUE(w.Raycast({0, 5, 59}, down, 10, hit));
    EXPECT_FLOAT_EQ(hit.distance, 4.5f);
    box.SetSize({1, 1, 1});
    EXPECT_FALSE(w.Raycast({0, 5, 59}, down, 10, hit));
    box.SetCenter({0, 0, 10});
    EXPECT_TRUE(w.Raycast({0, 5, 55}, down, 10, hit));

    // A quarter turn of the parent swaps the child's place from z to x.
    parent.transform().SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    EXPECT_TRUE(w.Raycast({15, 5, 40}, down, 10, hit));

    parent.SetActive(false);
    EXPECT_FALSE(w.Raycast({15, 5, 40}, down, 10, hit));
    parent.SetActive(true);
    EXPECT_TRUE(w.Raycast({15, 5, 40}, down, 10, hit));

    // The capsule's shape changes through its own setters.
    GameObject& runner = s.CreateObject("runner");
    auto& cc = runner.AddComponent<CharacterController>();
    runner.transform().SetPosition({-20, 0, 0});
    ASSERT_TRUE(w.Raycast({-20, 10, 0}, down, 20, hit));
    const float standing = hit.distance;
    cc.SetHeight(0.0f);
    ASSERT_TRUE(w.Raycast({-20, 10, 0}, down, 20, hit));
    EXPECT_GT(hit.distance, standing + 0.4f);
}

TEST_F(BroadPhaseTest, WholeBlocksComingAndGoingAgreeWithSearchingEveryCollider) {
    // As on the track: many colliders join at once in an order of their own (lane by lane, not
    // along z), partly among the ones there already, while the oldest ones leave together.
    Scene s{"blocks", 0};
    std::mt19937 rng(11);
    auto uniform = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
    std::vector<std::vector<ObjectId>> blocks;
    float blockZ = 0.0f;
    auto lay = [&](int count) {
        std::vector<ObjectId> block;
        for (int lane = -1; lane <= 1; ++lane) {
            for (int i = 0; i < count / 3; ++i) {
                GameObject& o = s.CreateObject("piece");
                // Some reach back into the block before; equal sizes and places give exact ties.
                const float z =
                    i % 4 == 0 ? blockZ + 1.5f * static_cast<float>(i % 8) : blockZ + uniform(-6.0f, 17.0f);
                o.transform().SetPosition(
                    {static_cast<float>(lane) * 2.0f, i % 3 == 0 ? 1.0f : uniform(0, 2), z});
                const glm::vec3 size = i % 5 == 0
                                           ? glm::vec3(1)
                                           : glm::vec3(uniform(0.2f, 2), uniform(0.2f, 2), uniform(0.2f, 6));
                o.AddComponent<BoxCollider>(BoxColliderDef{glm::vec3(0.0f), size, i % 2 == 0});
                block.push_back(o.id());
            }
        }
        blocks.push_back(block);
        blockZ += 17.0f;
    };
    for (int b = 0; b < 4; ++b)
        lay(120);
    s.Activate();
    PhysicsWorld& w = s.physics();

    int hits = 0;
    for (int round = 0; round < 30; ++round) {
        lay(std::uniform_int_distribution<int>(40, 200)(rng));
        if (round % 3 != 2) {
            for (ObjectId id : blocks.front())
                s.Destroy(*s.Get(id));
            blocks.erase(blocks.begin());
        }
        // Queries between the lay and the release, and after it.
        for (int phase = 0; phase < 2; ++phase) {
            for (int r = 0; r < 40; ++r) {
                const float lane = static_cast<float>(std::uniform_int_distribution<int>(-1, 1)(rng)) * 2.0f;
                const glm::vec3 origin(lane, uniform(-1, 4), uniform(blockZ - 90.0f, blockZ + 5.0f));
                const glm::vec3 dir = r % 2 == 0 ? glm::vec3(0, -1, 0) : glm::vec3(0, 0, 1);
                const float length = uniform(0, 30);
                RaycastHit got, want;
                const bool g = w.Raycast(origin, dir, length, got);
                ASSERT_EQ(g, ReferenceRay(w, origin, dir, length, nullptr, want)) << "round " << round;
                if (g) {
                    ++hits;
                    ASSERT_EQ(got.collider, want.collider) << "round " << round;
                    ASSERT_EQ(got.distance, want.distance);
                }
            }
            s.FlushDestruction();
        }
    }
    EXPECT_GT(hits, 500); // the rays met enough to mean something
}

TEST_F(BroadPhaseTest, RandomChangesAgreeWithSearchingEveryCollider) {
    Scene s{"broad phase", 0};
    std::mt19937 rng(7);
    auto uniform = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
    auto chance = [&](double p) { return std::bernoulli_distribution(p)(rng); };

    std::vector<ObjectId> objects;
    auto make = [&] {
        Transform* parent = nullptr;
        if (!objects.empty() && chance(0.3))
            parent = &s.Get(objects[std::uniform_int_distribution<std::size_t>(0, objects.size() - 1)(rng)])
                          ->transform();
        GameObject& o = s.CreateObject("o", parent);
        // Lanes and a common height give rays that meet two boxes at exactly the same distance.
        const float lane = static_cast<float>(std::uniform_int_distribution<int>(-1, 1)(rng)) * 2.0f;
        o.transform().SetLocalPosition(
            {chance(0.5) ? lane : uniform(-4, 4), chance(0.5) ? 1.0f : uniform(-1, 3), uniform(0, 120)});
        // Mostly small pieces, some long floor-like ones, and equal sizes for exact ties.
        const glm::vec3 size = chance(0.2) ? glm::vec3(6, 1, uniform(5, 30))
                               : chance(0.2)
                                   ? glm::vec3(1)
                                   : glm::vec3(uniform(0.1f, 2), uniform(0.1f, 2), uniform(0.1f, 3));
        o.AddComponent<BoxCollider>(BoxColliderDef{glm::vec3(0.0f), size, chance(0.5)});
        objects.push_back(o.id());
    };
    for (int i = 0; i < 150; ++i)
        make();
    GameObject& runner = s.CreateObject("runner");
    runner.AddComponent<CharacterController>();
    s.Activate();
    PhysicsWorld& w = s.physics();

    int hits = 0, laneHits = 0;
    for (int round = 0; round < 60; ++round) {
        runner.transform().SetPosition({uniform(-2, 2), 0, uniform(0, 120)});
        for (int k = 0; k < 20; ++k) {
            GameObject& o =
                *s.Get(objects[std::uniform_int_distribution<std::size_t>(0, objects.size() - 1)(rng)]);
            BoxCollider& b = *o.GetComponent<BoxCollider>();
            switch (std::uniform_int_distribution<int>(0, 5)(rng)) {
            case 0:
                o.transform().SetPosition(o.transform().position() + glm::vec3(0, 0, uniform(-10, 10)));
                break;
            case 1:
                o.transform().Rotate({0, uniform(0, 90), 0});
                break;
            case 2:
                b.SetSize(glm::vec3(uniform(0.1f, 2), uniform(0.1f, 2), uniform(0.1f, 25)));
                break;
            case 3:
                b.SetCenter({0, 0, uniform(-2, 2)});
                break;
            case 4:
                o.SetActive(!o.activeSelf());
                break;
            default:
                b.SetEnabled(!b.enabled());
                break;
            }
        }
        // Some go (with whatever hangs below them) and new ones come.
        if (chance(0.5)) {
            s.Destroy(
                *s.Get(objects[std::uniform_int_distribution<std::size_t>(0, objects.size() - 1)(rng)]));
            s.FlushDestruction();
            std::erase_if(objects, [&](ObjectId id) { return !s.Get(id); });
            make();
        }

        for (int r = 0; r < 30; ++r) {
            const float lane = static_cast<float>(std::uniform_int_distribution<int>(-1, 1)(rng)) * 2.0f;
            const glm::vec3 origin(chance(0.5) ? lane : uniform(-5, 5), uniform(-1, 4), uniform(-5, 125));
            glm::vec3 dir(0, -1, 0);
            if (r % 3 == 1) dir = {0, 0, 1};
            if (r % 3 == 2) dir = {uniform(-1, 1), uniform(-1, 1), uniform(-1, 1)};
            const float length = r % 5 == 0 ? std::numeric_limits<float>::infinity() : uniform(0, 40);
            const GameObject* ignore = r % 4 == 0 ? &runner : nullptr;
            RaycastHit got, want;
            const bool g = w.Raycast(origin, dir, length, got, ignore);
            const bool e = ReferenceRay(w, origin, dir, length, ignore, want);
            ASSERT_EQ(g, e) << "round " << round << " ray " << r;
            if (g) {
                ++hits;
                ASSERT_EQ(got.collider, want.collider) << "round " << round << " ray " << r;
                ASSERT_EQ(got.distance, want.distance);
            }
        }

        // Rays through a gathered lane give the plain cast's answer: inside the lane, straying
        // out of it, and after something in the world changed since the gathering.
        {
            const float x = static_cast<float>(std::uniform_int_distribution<int>(-1, 1)(rng)) * 2.0f;
            const float z0 = uniform(-5, 100);
            RayRegion lane;
            w.GatherRayRegion({{x - 0.3f, -1.0f, z0 - 1.0f}, {x + 0.3f, 3.0f, z0 + 25.0f}}, lane);
            // A narrower look taken from the lane holds what a gathering from the world holds;
            // one reaching out of the lane is gathered from the world.
            const Aabb strip{{x - 0.05f, -0.2f, z0 - 0.5f}, {x + 0.05f, 2.2f, z0 + 20.5f}};
            const Aabb wider{{x - 0.05f, -0.2f, z0 - 0.5f}, {x + 0.05f, 2.2f, z0 + 30.0f}};
            RayRegion ground, groundFresh, wide, wideFresh;
            w.GatherRayRegion(lane, strip, ground);
            w.GatherRayRegion(strip, groundFresh);
            w.GatherRayRegion(lane, wider, wide);
            w.GatherRayRegion(wider, wideFresh);
            ASSERT_EQ(ground.size(), groundFresh.size()) << "round " << round;
            ASSERT_EQ(wide.size(), wideFresh.size()) << "round " << round;
            ASSERT_LE(ground.size(), lane.size());
            ASSERT_TRUE(w.Current(lane) && w.Current(ground));
            // Three lanes side by side, staggered along the track, gathered in one walk: each
            // holds what its own gathering holds, in the same order.
            {
                Aabb lanes[3];
                RayRegion together[3], alone;
                RayRegion* outs[3] = {&together[0], &together[1], &together[2]};
                for (int k = 0; k < 3; ++k) {
                    const float lx = static_cast<float>(k - 1) * 2.0f, lz = z0 + uniform(-10, 10);
                    lanes[k] = {{lx - 0.3f, -1.0f, lz - 1.0f}, {lx + 0.3f, 3.0f, lz + uniform(5, 60)}};
                }
                w.GatherRayRegions(lanes, outs, 3);
                for (int k = 0; k < 3; ++k) {
                    w.GatherRayRegion(lanes[k], alone);
                    ASSERT_TRUE(w.Current(together[k]));
                    ASSERT_EQ(together[k].size(), alone.size()) << "round " << round << " lane " << k;
                    for (std::size_t i = 0; i < alone.size(); ++i)
                        ASSERT_EQ(&together[k].collider(i), &alone.collider(i)) << "round " << round;
                }
            }
            for (int r = 0; r < 40; ++r) {
                if (r == 30) {
                    // Moved into (or out of) the lane after the gathering.
                    GameObject& o = *s.Get(
                        objects[std::uniform_int_distribution<std::size_t>(0, objects.size() - 1)(rng)]);
                    o.transform().SetPosition({x, 1.0f, z0 + uniform(0, 20)});
                    ASSERT_FALSE(w.Current(lane) || w.Current(ground)); // answered by the world now
                }
                const bool stray = r % 7 == 6;
                const glm::vec3 origin(stray ? x + uniform(-3, 3) : x, uniform(0, 2), z0 + uniform(0, 20));
                const glm::vec3 dir = r % 2 == 0 ? glm::vec3(0, -1, 0) : glm::vec3(0, 0, 1);
                const float length = r % 2 == 0 ? 1.5f : uniform(0, stray ? 40.0f : 4.0f);
                const GameObject* ignore = r % 3 == 0 ? &runner : nullptr;
                RaycastHit got, want;
                const bool e = w.Raycast(origin, dir, length, want, ignore);
                for (const RayRegion* region : {&lane, &ground, &wide}) {
                    const bool g = w.Raycast(*region, origin, dir, length, got, ignore);
                    ASSERT_EQ(g, e) << "round " << round << " lane ray " << r;
                    if (g) {
                        ++laneHits;
                        ASSERT_EQ(got.collider, want.collider) << "round " << round << " lane ray " << r;
                        ASSERT_EQ(got.distance, want.distance);
                        ASSERT_EQ(got.normal, want.normal);
                    }
                }
            }
        }

        const glm::vec3 at(uniform(-3, 3), 0, uniform(0, 120));
        const Aabb region{at - glm::vec3(2, 2, 8), at + glm::vec3(2, 2, 8)};
        std::vector<Aabb> got, want;
        w.GatherSolidBoxes(region, &runner, got);
        for (Collider* c : w.colliders()) {
            Capsule unused;
            if (!c || c->isTrigger || !c->isActiveAndEnabled() || c->worldCapsule(unused) ||
                c->transform().IsChildOf(runner.transform()))
                continue;
            if (Touches(c->worldBounds(), region)) want.push_back(c->worldBounds());
        }
        ASSERT_EQ(got.size(), want.size()) << "round " << round;
        for (std::size_t i = 0; i < got.size(); ++i) {
            ASSERT_EQ(got[i].min, want[i].min);
            ASSERT_EQ(got[i].max, want[i].max);
        }

        w.DeliverContacts();
        ASSERT_EQ(w.contactCount(), ReferencePairs(w)) << "round " << round;
    }
    // The rays must have met things often enough to mean something.
    EXPECT_GT(hits, 300);
    EXPECT_GT(laneHits, 300);
}

} // namespace
