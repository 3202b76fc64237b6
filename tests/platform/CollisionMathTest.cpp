// Collision geometry without a scene: rays against boxes and capsules, capsule sweeps, and
// the collide-and-slide of the character capsule.

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "platform/CollisionMath.h"

using namespace engine;

namespace {

constexpr float kEps = 1e-4f;
constexpr float kSkin = 0.01f;

Aabb Box(glm::vec3 center, glm::vec3 size) {
    return Aabb{center - size * 0.5f, center + size * 0.5f};
}

// The runner's standing capsule (centre 1.1 above the character's position, height 1.5) and
// its roll capsule (height 0 = the shortest, centre 0.6), with radius 0.25: both bottoms lie
// 0.35 above the position. kRest is the position's height when resting on a floor at y = 0.
constexpr float kRadius = 0.25f;
constexpr float kRest = kSkin - 0.35f;
Capsule Standing(glm::vec3 origin) {
    return MakeCapsule(origin + glm::vec3(0, 1.1f, 0), 1.5f, kRadius);
}
Capsule Rolling(glm::vec3 origin) {
    return MakeCapsule(origin + glm::vec3(0, 0.6f, 0), 0.0f, kRadius);
}
float Bottom(const Capsule& c) {
    return c.center.y - c.halfSegment - c.radius;
}

// A floor whose top is y = 0, long along z.
const Aabb kFloor = Box({0, -0.5f, 0}, {20, 1, 400});

} // namespace

TEST(CollisionMathTest, RayBoxCases) {
    const Aabb box = Box({0, 0, 5}, {2, 2, 2}); // z from 4 to 6
    struct Case {
        const char* why;
        glm::vec3 origin, dir;
        float maxDistance;
        bool hit;
        float distance;
        glm::vec3 normal;
    };
    const Case cases[] = {
        {"straight at the near face", {0, 0, 0}, {0, 0, 1}, 10, true, 4, {0, 0, -1}},
        {"reaches exactly the face", {0, 0, 0}, {0, 0, 1}, 4, true, 4, {0, 0, -1}},
        {"one short of the face", {0, 0, 0}, {0, 0, 1}, 3.99f, false, 0, {}},
        {"pointing away", {0, 0, 0}, {0, 0, -1}, 10, false, 0, {}},
        {"passes beside", {1.5f, 0, 0}, {0, 0, 1}, 10, false, 0, {}},
        {"parallel, grazing the side face", {1, 0, 0}, {0, 0, 1}, 10, true, 4, {0, 0, -1}},
        {"from above onto the top", {0, 5, 5}, {0, -1, 0}, 10, true, 4, {0, 1, 0}},
        {"diagonal onto the side",
         {-3, 0, 3},
         glm::normalize(glm::vec3(1, 0, 1)),
         10,
         true,
         2 * std::sqrt(2.0f),
         {-1, 0, 0}},
        {"origin inside: distance 0, normal faces the ray", {0, 0, 5}, {1, 0, 0}, 1, true, 0, {-1, 0, 0}},
        {"origin on the surface counts as inside", {0, 1, 5}, {0, 1, 0}, 1, true, 0, {0, -1, 0}},
        {"negative length finds nothing", {0, 0, 5}, {1, 0, 0}, -1, false, 0, {}},
    };
    for (const Case& c : cases) {
        float d = -1;
        glm::vec3 n(0);
        bool hit = RayBox(c.origin, c.dir, c.maxDistance, box, d, n);
        EXPECT_EQ(hit, c.hit) << c.why;
        if (hit && c.hit) {
            EXPECT_NEAR(d, c.distance, kEps) << c.why;
            EXPECT_NEAR(glm::length(n - c.normal), 0.0f, kEps) << c.why;
        }
    }
}

TEST(CollisionMathTest, RayCapsuleHitsTheRoundedShape) {
    const Capsule cap = MakeCapsule({0, 1, 0}, 2.0f, 0.5f); // segment y 0.5..1.5
    float d;
    glm::vec3 n;
    ASSERT_TRUE(RayCapsule({-5, 1, 0}, {1, 0, 0}, 10, cap, d, n));
    EXPECT_NEAR(d, 4.5f, kEps);
    EXPECT_NEAR(n.x, -1.0f, kEps);
    // Down onto the top cap.
    ASSERT_TRUE(RayCapsule({0, 5, 0}, {0, -1, 0}, 10, cap, d, n));
    EXPECT_NEAR(d, 3.0f, kEps);
    // Beside the cap's curve: at x = 0.4 the top of the cap is 1.5 + 0.3.
    ASSERT_TRUE(RayCapsule({0.4f, 5, 0}, {0, -1, 0}, 10, cap, d, n));
    EXPECT_NEAR(d, 5.0f - 1.8f, kEps);
    EXPECT_FALSE(RayCapsule({0.6f, 5, 0}, {0, -1, 0}, 10, cap, d, n));
    ASSERT_TRUE(RayCapsule({0, 1, 0}, {0, 0, 1}, 1, cap, d, n));
    EXPECT_EQ(d, 0.0f);
}

TEST(CollisionMathTest, SweepMeetsFacesEdgesAndCorners) {
    const Aabb box = Box({0, 0, 0}, {2, 2, 2});
    const float r = 0.5f;
    struct Case {
        const char* why;
        glm::vec3 origin, delta;
        bool hit;
        float t;
        glm::vec3 normal;
    };
    const float s = 1.0f / std::sqrt(2.0f);
    const float c3 = 1.0f / std::sqrt(3.0f);
    const Case cases[] = {
        {"face, head on", {0, 0, -5}, {0, 0, 10}, true, 0.35f, {0, 0, -1}},
        {"edge cylinder: passes the face's reach, meets the rounded edge",
         {1.3f, 0, -5},
         {0, 0, 10},
         true,
         (5.0f - 1.0f - std::sqrt(0.25f - 0.09f)) / 10.0f,
         glm::normalize(glm::vec3(0.3f, 0, -std::sqrt(0.16f)))},
        {"diagonal towards an edge",
         {3, 0, -3},
         {-6, 0, 6},
         true,
         (2 * std::sqrt(2.0f) - 0.5f) / (6 * std::sqrt(2.0f)),
         {s, 0, -s}},
        {"diagonal towards a corner",
         {3, 3, 3},
         {-6, -6, -6},
         true,
         (2 * std::sqrt(3.0f) - 0.5f) / (6 * std::sqrt(3.0f)),
         {c3, c3, c3}},
        {"misses the rounded corner that the square box would meet",
         {1.45f, 1.45f, -5},
         {0, 0, 10},
         false,
         0,
         {}},
        {"too short", {0, 0, -5}, {0, 0, 3}, false, 0, {}},
        {"touching and moving in: blocked at once", {0, 1.5f, 0}, {0, -1, 0}, true, 0, {0, 1, 0}},
        {"touching and moving away: free", {0, 1.5f, 0}, {0, 1, 0}, false, 0, {}},
        {"touching and moving along: free", {0, 1.5f, 0}, {0, 0, 5}, false, 0, {}},
    };
    for (const Case& c : cases) {
        float t = -1;
        glm::vec3 n(0);
        bool hit = SweepPointRoundedBox(c.origin, c.delta, box, r, t, n);
        EXPECT_EQ(hit, c.hit) << c.why;
        if (hit && c.hit) {
            EXPECT_NEAR(t, c.t, kEps) << c.why;
            EXPECT_NEAR(glm::length(n - c.normal), 0.0f, 1e-3f) << c.why;
        }
    }
}

TEST(CollisionMathTest, CapsuleOverlapTests) {
    const Capsule cap = Standing({0, 0, 0});                                // segment y 0.6..1.6, radius 0.25
    EXPECT_TRUE(CapsuleOverlapsBox(cap, Box({0, 1, 0.4f}, {1, 1, 0.5f})));  // reaches 0.15 in front
    EXPECT_FALSE(CapsuleOverlapsBox(cap, Box({0, 1, 0.6f}, {1, 1, 0.5f}))); // 0.35 in front: clear
    EXPECT_FALSE(CapsuleOverlapsBox(cap, Box({0, 2.4f, 0}, {1, 1, 1})));    // above the top 1.85
    EXPECT_TRUE(CapsuleOverlapsBox(cap, Box({0, 2.3f, 0}, {1, 1, 1})));     // bottom 1.8
    // Against the square corner region the round cap is clear.
    // Bounds overlap, but the corner (0.2, 1.8) is 0.28 from the top of the segment.
    EXPECT_FALSE(CapsuleOverlapsBox(cap, Box({0.7f, 2.3f, 0}, {1, 1, 1})));
    EXPECT_TRUE(CapsulesOverlap(cap, MakeCapsule({0.45f, 2.0f, 0}, 2.0f, 0.25f)));
    EXPECT_FALSE(CapsulesOverlap(cap, MakeCapsule({0.55f, 1.0f, 0}, 2.0f, 0.25f)));
    EXPECT_FALSE(AabbOverlap(Box({0, 0, 0}, {1, 1, 1}), Box({1, 0, 0}, {1, 1, 1}))); // touching faces only
    EXPECT_TRUE(AabbOverlap(Box({0, 0, 0}, {1, 1, 1}), Box({0.9f, 0, 0}, {1, 1, 1})));
}

TEST(CollisionMathTest, FallingCapsuleLandsOnTheFloorAndRests) {
    const std::vector<Aabb> solids{kFloor};
    Capsule cap = Standing({0, 3, 0});
    // One long step far past the floor: the sweep stops at it, with the skin as a gap.
    SlideResult r = CollideAndSlide(cap, {0, -20, 0}, solids);
    EXPECT_TRUE(r.grounded);
    EXPECT_TRUE(r.flags.below);
    cap.center = r.center;
    EXPECT_NEAR(Bottom(cap), kSkin, kEps);
    // Resting: a zero move and a move along the floor both stay grounded.
    EXPECT_TRUE(CollideAndSlide(cap, {0, 0, 0}, solids).grounded);
    r = CollideAndSlide(cap, {0, 0, 3}, solids);
    EXPECT_TRUE(r.grounded);
    EXPECT_NEAR(r.center.z, 3.0f, kEps);
    EXPECT_NEAR(r.center.y, cap.center.y, kEps);
    // A jump's first move leaves the ground, however short.
    EXPECT_FALSE(CollideAndSlide(cap, {0, 0.005f, 0}, solids).grounded);
    EXPECT_FALSE(CollideAndSlide(cap, {0, 10.0f / 60.0f, 0.1f}, solids).grounded);
}

TEST(CollisionMathTest, FastMoveStopsAtAThinWallWithoutTunnelling) {
    // 40 units in one move (speed 120 over a third of a second) against a wall 0.2 thick.
    const Aabb wall = Box({0, 1, 10}, {4, 2, 0.2f});
    const std::vector<Aabb> solids{kFloor, wall};
    Capsule cap = Standing({0, kRest, 0});
    SlideResult r = CollideAndSlide(cap, {0, -0.01f, 40}, solids);
    EXPECT_NEAR(r.center.z, wall.min.z - kRadius - kSkin, kEps);
    EXPECT_TRUE(r.flags.sides);
    EXPECT_TRUE(r.grounded);
    // The same from the wall's far side, moving backwards.
    cap.center.z = 20;
    r = CollideAndSlide(cap, {0, 0, -40}, solids);
    EXPECT_NEAR(r.center.z, wall.max.z + kRadius + kSkin, kEps);
}

TEST(CollisionMathTest, SlidesAlongAWall) {
    // A wall on the right along z: pushing right and forward keeps all of the forward motion.
    const Aabb wall = Box({1.0f, 1, 0}, {0.5f, 2, 100});
    const std::vector<Aabb> solids{kFloor, wall};
    Capsule cap = Standing({0, kRest, 0});
    SlideResult r = CollideAndSlide(cap, {2, -0.01f, 5}, solids);
    EXPECT_NEAR(r.center.x, wall.min.x - kRadius - kSkin, kEps);
    EXPECT_NEAR(r.center.z, 5.0f, kEps);
    EXPECT_TRUE(r.flags.sides);
    EXPECT_TRUE(r.grounded);
}

TEST(CollisionMathTest, RunsOverTheSeamBetweenFloorBoxes) {
    // Two floor pieces meeting at z = 5 with equal tops must not catch the capsule's edge.
    const std::vector<Aabb> solids{Box({0, -0.5f, 0}, {4, 1, 10}), Box({0, -0.5f, 10}, {4, 1, 10})};
    Capsule cap = Standing({0, kRest, 0});
    for (int i = 0; i < 60; ++i) {
        SlideResult r = CollideAndSlide(cap, {0, -30.0f / 3600.0f, 0.2f}, solids);
        ASSERT_TRUE(r.grounded) << "frame " << i;
        cap.center = r.center;
    }
    EXPECT_NEAR(cap.center.z, 12.0f, 1e-3f);
    EXPECT_NEAR(Bottom(cap), kSkin, 1e-3f);
}

TEST(CollisionMathTest, RollCapsulePassesUnderAHighBarrierThatStopsTheStandingOne) {
    // Bottom at 1.3: above the roll capsule's top (0.51), below the standing top (1.51).
    const Aabb barrier = Box({0, 1.8f, 10}, {4, 1, 0.5f});
    const std::vector<Aabb> solids{kFloor, barrier};
    SlideResult stand = CollideAndSlide(Standing({0, kRest, 0}), {0, -0.01f, 20}, solids);
    EXPECT_NEAR(stand.center.z, barrier.min.z - kRadius - kSkin, 0.05f);
    EXPECT_TRUE(stand.flags.sides);
    Capsule roll = Rolling({0, kRest, 0});
    EXPECT_NEAR(Bottom(roll), kSkin, kEps); // same feet as standing: switching shapes does not drop or lift
    SlideResult under = CollideAndSlide(roll, {0, -0.01f, 20}, solids);
    EXPECT_NEAR(under.center.z, 20.0f, kEps);
    EXPECT_FALSE(under.flags.sides);
    EXPECT_TRUE(under.grounded);
}

TEST(CollisionMathTest, CapsuleStartingInsideABoxIsPushedOutTheShortWay) {
    // Slid sideways 0.1 into a block standing on the floor: pushed back out to the side.
    const Aabb block = Box({1.5f, 1, 0}, {2, 2, 2}); // x from 0.5
    const std::vector<Aabb> solids{kFloor, block};
    Capsule cap = Standing({0.35f, kRest, 0});
    SlideResult r = CollideAndSlide(cap, {0, -0.01f, 0}, solids);
    EXPECT_NEAR(r.center.x, block.min.x - kRadius - kSkin, kEps);
    EXPECT_NEAR(Bottom(Capsule{r.center, cap.halfSegment, kRadius}), kSkin, kEps);
    EXPECT_TRUE(r.grounded);
}

TEST(CollisionMathTest, CornerBetweenFloorAndWallStopsEverything) {
    const Aabb wall = Box({0, 1, 3}, {4, 2, 0.5f});
    const std::vector<Aabb> solids{kFloor, wall};
    Capsule cap = Standing({0, 0.5f, 0});
    SlideResult r = CollideAndSlide(cap, {0, -2, 8}, solids);
    EXPECT_NEAR(r.center.z, wall.min.z - kRadius - kSkin, kEps);
    EXPECT_NEAR(Bottom(Capsule{r.center, cap.halfSegment, kRadius}), kSkin, kEps);
    EXPECT_TRUE(r.flags.below);
    EXPECT_TRUE(r.flags.sides);
}
