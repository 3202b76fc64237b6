// Covers src/world/Generation.cpp.
// The endless track: the blocks laid on the first frame, the release distances of both chains,
// one release per chain per frame, placement of later blocks, and broken scene data.

#include <cctype>
#include <cmath>
#include <deque>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/SceneDataCheck.h"
#include "support/GameFixture.h"
#include "world/Generation.h"

using namespace engine;

namespace {

// Tolerance for z values that are built by adding block lengths in float; coordinates that are
// simply assigned are compared exactly.
constexpr float kEps = 1e-4f;

// Each template makes an empty object that carries the template's own name, so a test can tell
// from a laid block which template it came from. The name is captured by value because the factory
// runs after this function has returned.
Prefab Block(const std::string& name) {
    return Prefab(name, [name](Scene& s) -> GameObject& { return s.CreateObject(name); });
}

class TrackTest : public testing_support::GameFixture {
protected:
    /// Loads a scene with the character (away from the start, to see it moved) and the
    /// generator with two building, three obstacle and one floor template; `tweak` edits the
    /// generator's scene data before the scene goes live.
    Generation& Load(std::function<void(Generation&)> tweak = {}) {
        // The builder has to run before LoadScene returns, since gen is dereferenced right after
        // it. No frame has been stepped at that point, so both chains are laid only by a test's
        // first Step.
        LoadScene([this, tweak](Scene& s) {
            GameObject& p = s.CreateObject("Runner");
            // The generator finds the character by this tag; clearing it before the first frame
            // leaves tPlayer null.
            p.SetTag("Player");
            p.transform().SetPosition({1.0f, 2.0f, -30.0f});
            player = p.id();
            Generation& g = s.CreateObject("Track").AddComponent<Generation>();
            g.buildPrefs = {Block("BuildA"), Block("BuildB")};
            g.obstraclePrefs = {Block("ObA"), Block("ObB"), Block("ObC")};
            g.floorPref = Block("Floor");
            // Runs after the defaults are filled in, so a test can clear, extend or replace the
            // templates set above.
            if (tweak) tweak(g);
            gen = &g;
        });
        return *gen;
    }
    Scene& scene() { return *scenes.activeScene(); }
    // Needs the id of a live object. Tests that expect a block to be gone ask scene().Get(id)
    // directly instead.
    GameObject& Obj(ObjectId id) {
        GameObject* o = scene().Get(id);
        EXPECT_NE(o, nullptr);
        return *o;
    }
    glm::vec3 Pos(ObjectId id) { return Obj(id).transform().position(); }
    void PutPlayer(const glm::vec3& p) { Obj(player).transform().SetPosition(p); }
    std::vector<std::string> Names(const std::deque<ObjectId>& chain) {
        std::vector<std::string> out;
        for (ObjectId id : chain) out.push_back(Obj(id).name());
        return out;
    }
    /// Each chain's blocks lie exactly one block length apart, in list order.
    void ExpectSpacing(const std::deque<ObjectId>& chain, float length) {
        // Starts at the second block, so an empty or single-block chain passes; tests check the
        // size separately. Every id in the chain must still be alive, because Pos looks each one
        // up.
        for (std::size_t i = 1; i < chain.size(); ++i)
            EXPECT_NEAR(Pos(chain[i]).z - Pos(chain[i - 1]).z, length, kEps) << "block " << i;
    }

    Generation* gen = nullptr;
    ObjectId player;
};

TEST_F(TrackTest, FirstFrameLaysFiveBuildingAndFourObstacleBlocksFromTheStart) {
    Generation& g = Load([](Generation& gg) { gg.startPosition = {0.0f, 0.0f, 5.0f}; });
    SceneDataCheck arrays;
    g.CheckTemplateArrays(arrays);
    EXPECT_EQ(arrays.problems(), std::vector<std::string>{});
    // Seeded immediately before the first frame so that the draws made while laying can be
    // replayed below from the same seed.
    Random::Seed(77);
    Step(1);

    // Load put the character at (1, 2, -30); the first frame moves it to startPosition.
    EXPECT_EQ(Pos(player), glm::vec3(0.0f, 0.0f, 5.0f));
    ASSERT_EQ(g.buildings.size(), 5u);
    ASSERT_EQ(g.obstracles.size(), 4u);
    const float buildOffsets[] = {0.0f, 16.8f, 33.6f, 50.4f, 67.2f};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_NEAR(Pos(g.buildings[i]).z - 5.0f, buildOffsets[i], kEps) << "building " << i;
        // glm's quaternion constructor takes w first, so this is the identity: blocks are laid
        // unrotated.
        EXPECT_EQ(Obj(g.buildings[i]).transform().rotation(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    }
    const float obstacleOffsets[] = {0.0f, 16.85f, 33.7f, 50.55f};
    for (std::size_t k = 0; k < 4; ++k)
        EXPECT_NEAR(Pos(g.obstracles[k]).z - 5.0f, obstacleOffsets[k], kEps) << "obstacle " << k;

    // Templates come from the random source in laying order; the two floor slots draw nothing.
    Random::Seed(77);
    // These names must stay in the order of buildPrefs and obstraclePrefs in Load, because the
    // replayed random index is used on both.
    const char* build[] = {"BuildA", "BuildB"};
    const char* obst[] = {"ObA", "ObB", "ObC"};
    std::vector<std::string> wantB, wantO = {"Floor", "Floor"};
    // All five building draws come before the two obstacle draws. Swapping these loops would
    // consume the sequence in another order and predict the wrong names.
    for (int i = 0; i < 5; ++i) wantB.push_back(build[Random::Range(0, 2)]);
    for (int k = 0; k < 2; ++k) wantO.push_back(obst[Random::Range(0, 3)]);
    EXPECT_EQ(Names(g.buildings), wantB);
    EXPECT_EQ(Names(g.obstracles), wantO);

    EXPECT_EQ(scene().objectCount(), 2u + 9u); // character, generator and the blocks, nothing more
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 0);
    Step(5); // the character stands at the start: nothing is released
    EXPECT_EQ(Names(g.buildings), wantB);
    EXPECT_EQ(Names(g.obstracles), wantO);
}

/// A test name made of the case's description.
template <class Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& param) {
    std::string name;
    for (char ch : std::string(param.param.what)) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return name;
}

// A character position after laying, and whether the oldest building and obstacle block must then
// be released. With the default start the oldest blocks lie at the origin, so the position's
// length is the distance compared.
struct ReleaseCase {
    const char* what;
    glm::vec3 player;
    bool building;
    bool obstacle;
};

class TrackReleaseTest : public TrackTest, public ::testing::WithParamInterface<ReleaseCase> {};

TEST_P(TrackReleaseTest, OldestBlockGoesOnlyWhenStrictlyFartherThanTheReleaseDistance) {
    const ReleaseCase& c = GetParam();
    Generation& g = Load();
    // The character is placed only after this frame, since the first frame would move it back to
    // the start.
    Step(1);
    const ObjectId oldB = g.buildings.front(), oldO = g.obstracles.front();
    const ObjectId secondB = g.buildings[1], secondO = g.obstracles[1];

    PutPlayer(c.player);
    Step(1);

    // Sizes hold whether or not a block went, because each release is matched by one new block at
    // the far end.
    ASSERT_EQ(g.buildings.size(), 5u);
    ASSERT_EQ(g.obstracles.size(), 4u);
    if (c.building) {
        EXPECT_EQ(scene().Get(oldB), nullptr) << "released block is destroyed at the end of the frame";
        EXPECT_EQ(g.buildings.front(), secondB);
        // After a release the former newest block sits at index 3, at z = 67.2, so the new one
        // lands at 67.2 + 16.8 = 84. It takes x and y of 0, not the character's.
        EXPECT_EQ(Pos(g.buildings.back()), glm::vec3(0.0f, 0.0f, Pos(g.buildings[3]).z + 16.8f));
    } else {
        EXPECT_EQ(g.buildings.front(), oldB);
    }
    if (c.obstacle) {
        EXPECT_EQ(scene().Get(oldO), nullptr);
        EXPECT_EQ(g.obstracles.front(), secondO);
        EXPECT_NEAR(Pos(g.obstracles.back()).z, 50.55f + 16.85f, kEps);
        EXPECT_NE(Obj(g.obstracles.back()).name(), "Floor") << "later obstacle blocks are never plain floor";
    } else {
        EXPECT_EQ(g.obstracles.front(), oldO);
    }
    ExpectSpacing(g.buildings, 16.8f);
    ExpectSpacing(g.obstracles, 16.85f);
}

const float kInf = std::numeric_limits<float>::infinity();

// The release distances are 16.85 for obstacles and 33.6 (2 x 16.8) for buildings, and nextafter
// gives the very next float above each, so equality must not release. Distance is measured in all
// three axes: height 30 at z = 25 gives about 39.05, past 33.6, and x = 2 at z = 16.8 gives about
// 16.92, just past 16.85.
INSTANTIATE_TEST_SUITE_P(
    Distances, TrackReleaseTest,
    ::testing::Values(
        ReleaseCase{"exactly one obstacle length", {0.0f, 0.0f, 16.85f}, false, false},
        ReleaseCase{"just past one obstacle length", {0.0f, 0.0f, std::nextafter(16.85f, kInf)}, false, true},
        ReleaseCase{"exactly two building lengths", {0.0f, 0.0f, 33.6f}, false, true},
        ReleaseCase{"just past two building lengths", {0.0f, 0.0f, std::nextafter(33.6f, kInf)}, true, true},
        ReleaseCase{"on the ground at 25", {0.0f, 0.0f, 25.0f}, false, true},
        ReleaseCase{"high above at 25: height counts", {0.0f, 30.0f, 25.0f}, true, true},
        ReleaseCase{"side lane at 16.8: x counts", {2.0f, 0.0f, 16.8f}, false, true},
        ReleaseCase{"middle lane at 16.8", {0.0f, 0.0f, 16.8f}, false, false}),
    CaseName<ReleaseCase>);

TEST_F(TrackTest, StartOffsetsInXAndYShiftOnlyTheBlocksLaidOnTheFirstFrame) {
    Generation& g = Load([](Generation& gg) {
        gg.newPosition = {3.0f, -1.0f, 0.0f};
        gg.newPositionOb = {-2.0f, 4.0f, 0.0f};
    });
    Step(1);
    for (ObjectId id : g.buildings) {
        EXPECT_EQ(Pos(id).x, 3.0f);
        EXPECT_EQ(Pos(id).y, -1.0f);
    }
    for (ObjectId id : g.obstracles) {
        EXPECT_EQ(Pos(id).x, -2.0f);
        EXPECT_EQ(Pos(id).y, 4.0f);
    }
    // Laying leaves the last block's z here: 4 x 16.8 = 67.2 for buildings and 3 x 16.85 = 50.55
    // for obstacles.
    EXPECT_NEAR(g.newPosition.z, 67.2f, kEps); // the last z written on the first frame
    EXPECT_NEAR(g.newPositionOb.z, 50.55f, kEps);

    // 40 is beyond both release distances, so one step adds a block to each chain.
    PutPlayer({0.0f, 0.0f, 40.0f});
    Step(1);
    const glm::vec3 b = Pos(g.buildings.back()), o = Pos(g.obstracles.back());
    EXPECT_EQ(b.x, 0.0f);
    EXPECT_EQ(b.y, 0.0f);
    EXPECT_NEAR(b.z, 84.0f, kEps);
    EXPECT_EQ(o.x, 0.0f);
    EXPECT_EQ(o.y, 0.0f);
    EXPECT_NEAR(o.z, 67.4f, kEps);
    EXPECT_EQ(Pos(g.buildings.front()).x, 3.0f); // the survivors stay where they were laid
}

TEST_F(TrackTest, ALongJumpAheadReleasesOneBlockPerChainPerFrameUntilCaughtUp) {
    Generation& g = Load();
    Step(1);
    PutPlayer({0.0f, 0.0f, 200.0f});

    int buildingReleases = 0, obstacleReleases = 0;
    for (int frame = 0; frame < 20; ++frame) {
        // Read before the step, because a release changes which block is at the front; the
        // difference afterwards is the distance the front moved.
        const float frontB = Pos(g.buildings.front()).z, frontO = Pos(g.obstracles.front()).z;
        Step(1, Time::kMaxFrameTime);
        ASSERT_EQ(g.buildings.size(), 5u);
        ASSERT_EQ(g.obstracles.size(), 4u);
        const float stepB = Pos(g.buildings.front()).z - frontB, stepO = Pos(g.obstracles.front()).z - frontO;
        // Either nothing moved or exactly one block went.
        EXPECT_TRUE(std::abs(stepB) < kEps || std::abs(stepB - 16.8f) < kEps) << "frame " << frame;
        EXPECT_TRUE(std::abs(stepO) < kEps || std::abs(stepO - 16.85f) < kEps) << "frame " << frame;
        // The comparison adds 0 or 1; any threshold between 0 and a block length separates a still
        // front from a released one.
        buildingReleases += stepB > 1.0f;
        obstacleReleases += stepO > 1.0f;
        ExpectSpacing(g.buildings, 16.8f);
        ExpectSpacing(g.obstracles, 16.85f);
    }
    // Building blocks go while 200 - 16.8 r > 33.6 (r = 0..9); obstacle blocks while
    // 200 - 16.85 r > 16.85 (r = 0..10).
    EXPECT_EQ(buildingReleases, 10);
    // Twenty frames are more than the eleven needed, so the remaining ones show that releasing
    // stops. The fronts end at 10 x 16.8 = 168 and 11 x 16.85 = 185.35, both within their release
    // distance of 200.
    EXPECT_EQ(obstacleReleases, 11);
    EXPECT_EQ(scene().objectCount(), 2u + 9u);
    EXPECT_GT(Pos(g.buildings.front()).z, 200.0f - 33.6f);
    EXPECT_GT(Pos(g.obstracles.front()).z, 200.0f - 16.85f);
}

TEST_F(TrackTest, BlocksDestroyedElsewhereDoNotBreakTheChains) {
    Generation& g = Load();
    Step(1);
    scene().Destroy(Obj(g.buildings.front()));
    scene().Destroy(Obj(g.obstracles.back()));
    Step(1); // the destructions take effect at the end of this frame
    Step(1); // a dead oldest block counts as released
    ASSERT_EQ(g.buildings.size(), 5u);
    // The character is still at the start, so distance releases nothing here; the one block added
    // at 67.2 + 16.8 = 84 replaces the dead front.
    EXPECT_NEAR(Pos(g.buildings.back()).z, 84.0f, kEps);
    ExpectSpacing(g.buildings, 16.8f);

    // The dead newest obstacle block still marks the far end of its chain.
    PutPlayer({0.0f, 0.0f, 17.0f});
    // 17 exceeds 16.85, so the oldest obstacle goes. The new block lies at 50.55 + 16.85 = 67.4,
    // as if the destroyed one were still there. Its dead id stays in the chain, so the spacing
    // helper can't be used on it.
    Step(1);
    ASSERT_EQ(g.obstracles.size(), 4u);
    EXPECT_NEAR(Pos(g.obstracles.back()).z, 67.4f, kEps);
}

// One edit that breaks the scene data, the block counts that must result, and a text that both the
// array check and the error log must contain.
struct FaultCase {
    const char* what;
    std::function<void(Generation&)> tweak;
    std::size_t buildings;
    std::size_t obstacles;
    const char* message;
};

class TrackFaultTest : public TrackTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(TrackFaultTest, UnusableTemplatesAreReportedAndTheirChainIsNotLaid) {
    const FaultCase& c = GetParam();
    Generation& g = Load(c.tweak);
    SceneDataCheck arrays;
    g.CheckTemplateArrays(arrays);
    ASSERT_EQ(arrays.problems().size(), 1u);
    const std::string& check = arrays.problems()[0];
    // rfind with position 0 can match only at the start, so this tests for a prefix naming the
    // object and component.
    EXPECT_EQ(check.rfind("\"Track\": Generation.", 0), 0u) << check;
    EXPECT_NE(check.find(c.message), std::string::npos) << check;

    Step(1);
    bool logged = false;
    for (const auto& line : log.lines())
        logged |= line.level == LogLevel::Error && line.text.find(c.message) != std::string::npos;
    EXPECT_TRUE(logged);
    EXPECT_EQ(g.buildings.size(), c.buildings);
    EXPECT_EQ(g.obstracles.size(), c.obstacles);

    // Far beyond either release distance, so a chain that was laid releases a block in each of the
    // three frames.
    PutPlayer({0.0f, 0.0f, 500.0f});
    Step(3); // the sound chain goes on advancing, the broken one stays empty
    EXPECT_EQ(g.buildings.size(), c.buildings);
    EXPECT_EQ(g.obstracles.size(), c.obstacles);
    // Released blocks must really be destroyed: only the character, the generator and the current
    // blocks may remain.
    EXPECT_EQ(scene().objectCount(), 2u + c.buildings + c.obstacles);
}

// One unusable template empties its whole chain: a bad floor template or a bad fourth obstacle
// template leaves no obstacle blocks at all, even though the others are usable. The pushed
// template is reported as index 3 because Load already supplied three.
INSTANTIATE_TEST_SUITE_P(
    SceneData, TrackFaultTest,
    ::testing::Values(
        FaultCase{"no building template", [](Generation& g) { g.buildPrefs.clear(); }, 0, 4,
                  "buildPrefs holds no template"},
        FaultCase{"no obstacle template", [](Generation& g) { g.obstraclePrefs.clear(); }, 5, 0,
                  "obstraclePrefs holds no template"},
        FaultCase{"obstacle template without factory", [](Generation& g) { g.obstraclePrefs.push_back({}); },
                  5, 0, "obstraclePrefs[3] has no factory"},
        FaultCase{"floor template without factory", [](Generation& g) { g.floorPref = {}; }, 5, 0,
                  "floorPref has no factory"}),
    CaseName<FaultCase>);

TEST_F(TrackTest, WithoutACharacterTheTrackIsLaidButNeverAdvances) {
    Generation& g = Load();
    // Cleared after loading but before the first frame, which is when the generator looks for the
    // character.
    Obj(player).SetTag("");
    Step(1);
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);
    EXPECT_TRUE(g.tPlayer.IsNull());
    ASSERT_EQ(g.buildings.size(), 5u);
    const ObjectId front = g.buildings.front();
    Step(3);
    EXPECT_EQ(g.buildings.front(), front);
}

} // namespace
