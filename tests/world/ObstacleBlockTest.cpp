// Covers src/world/ObRandom.cpp, src/world/ignoreColl.cpp.
// Obstacle-block contents (the coin line and power-up choice, the air coins) and the
// revive-shield sweep.

#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "platform/Collider.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/SceneDataCheck.h"
#include "state/ControllerState.h"
#include "state/GameControllState.h"
#include "support/GameFixture.h"
#include "world/ObRandom.h"
#include "world/ignoreColl.h"

using namespace engine;

namespace {

const glm::quat kNoRotation{1.0f, 0.0f, 0.0f, 0.0f};

/// An obstacle-block template as the scene data builds one: ObRandom on the root, the coin
/// lines, power-ups and air coins as switched-off children.
Prefab BlockTemplate(int lines, int powerUps) {
    return Prefab("ObstacleBlock", [lines, powerUps](Scene& s) -> GameObject& {
        GameObject& root = s.CreateObject("ObstacleBlock");
        ObRandom& ob = root.AddComponent<ObRandom>();
        auto child = [&](const std::string& name) -> GameObject& {
            GameObject& c = s.CreateObject(name, &root.transform());
            c.SetActive(false);
            return c;
        };
        for (int i = 0; i < lines; ++i) ob.coinLine.push_back(child("CoinLine" + std::to_string(i)).id());
        for (int i = 0; i < powerUps; ++i) ob.powerUp.push_back(child("PowerUp" + std::to_string(i)).id());
        ob.airCoin = child("AirCoin").id();
        return root;
    });
}

class ObstacleBlockTest : public testing_support::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        LoadScene([this](Scene& s) {
            GameObject& p = s.CreateObject("Runner");
            p.SetTag("Player");
            player = p.id();
        });
    }
    Scene& scene() { return *scenes.activeScene(); }
    GameObject& Obj(ObjectId id) {
        GameObject* o = scene().Get(id);
        EXPECT_NE(o, nullptr);
        return *o;
    }
    ObRandom& Spawn(const Prefab& tpl, const glm::vec3& at) {
        return *scene().Instantiate(tpl, at, kNoRotation).GetComponent<ObRandom>();
    }
    /// Index of the single shown entry, -1 for none, -2 for more than one.
    int Shown(const ObRandom::IdList& ids) {
        int shown = -1;
        for (std::size_t i = 0; i < ids.size(); ++i) {
            if (Obj(ids[i]).activeSelf()) shown = shown == -1 ? static_cast<int>(i) : -2;
        }
        return shown;
    }
    bool AirOn(const ObRandom& b) { return Obj(b.airCoin).activeSelf(); }

    ObjectId player;
};

TEST_F(ObstacleBlockTest, EachBlockShowsOneCoinLineAndOneTimeInThreeAPowerUp) {
    // Blocks with power-up spots alternate with blocks without any: the latter must draw only
    // their coin line, or every later block would be off the replayed sequence.
    const Prefab withPowerUps = BlockTemplate(3, 2), without = BlockTemplate(4, 0);
    std::vector<ObRandom*> blocks;
    for (int i = 0; i < 600; ++i) blocks.push_back(&Spawn(i % 2 ? without : withPowerUps, {0.0f, 0.0f, 50.0f}));
    Random::Seed(99);
    Step(1);

    Random::Seed(99);
    int powerUps = 0;
    int perSpot[2] = {0, 0};
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const ObRandom& b = *blocks[i];
        const bool hasSpots = !b.powerUp.empty();
        const int line = Random::Range(0, hasSpots ? 3 : 4);
        int spot = -1;
        if (hasSpots && Random::Range(0, 3) == 1) spot = Random::Range(0, 2);
        ASSERT_EQ(Shown(b.coinLine), line) << "block " << i;
        if (hasSpots) {
            ASSERT_EQ(Shown(b.powerUp), spot) << "block " << i;
        }
        EXPECT_FALSE(AirOn(b));
        if (spot >= 0) {
            ++powerUps;
            ++perSpot[spot];
        }
        EXPECT_EQ(b.tPlayer, player);
    }
    // 300 blocks with spots: about 100 show one, spread over both spots.
    EXPECT_GT(powerUps, 70);
    EXPECT_LT(powerUps, 130);
    EXPECT_GT(perSpot[0], 25);
    EXPECT_GT(perSpot[1], 25);

    Step(10); // the choice is made once
    Random::Seed(99);
    EXPECT_EQ(Shown(blocks[0]->coinLine), Random::Range(0, 3));
}

TEST_F(ObstacleBlockTest, ABlockWithoutCoinLinesIsReportedAndShowsNone) {
    ObRandom& b = Spawn(BlockTemplate(0, 1), {0.0f, 0.0f, 50.0f});
    SceneDataCheck check;
    b.CheckSceneData(check);
    ASSERT_EQ(check.problems().size(), 1u);
    EXPECT_EQ(check.problems()[0].rfind("\"ObstacleBlock\": ", 0), 0u) << check.problems()[0];
    EXPECT_NE(check.problems()[0].find("coinLine"), std::string::npos) << check.problems()[0];
    SceneDataCheck sound;
    Spawn(BlockTemplate(1, 0), {}).CheckSceneData(sound);
    EXPECT_EQ(sound.problems(), std::vector<std::string>{});

    Random::Seed(5);
    Step(1);
    ASSERT_EQ(log.CountLevel(LogLevel::Error), 1);
    EXPECT_NE(log.lines()[0].text.find("coinLine"), std::string::npos);
    // The power-up is still decided, as the first draw now.
    Random::Seed(5);
    EXPECT_EQ(Shown(b.powerUp), Random::Range(0, 3) == 1 ? Random::Range(0, 1) : -1);
}

TEST_F(ObstacleBlockTest, AirCoinsFollowDistanceAndLastWhileFlightOrPlaneDoes) {
    const Prefab tpl = BlockTemplate(1, 0);
    // Distances from the character at the origin: 28, 28.01, 150, 200 (neither near nor
    // far), 200.5, and 29 made up of height and distance ahead.
    std::vector<ObRandom*> b = {&Spawn(tpl, {0.0f, 0.0f, 28.0f}),   &Spawn(tpl, {0.0f, 0.0f, 28.01f}),
                                &Spawn(tpl, {0.0f, 0.0f, 150.0f}),  &Spawn(tpl, {0.0f, 0.0f, 200.0f}),
                                &Spawn(tpl, {0.0f, 0.0f, 200.5f}),  &Spawn(tpl, {0.0f, 20.0f, 21.0f})};
    auto air = [&] {
        std::vector<bool> on;
        for (ObRandom* x : b) on.push_back(AirOn(*x));
        return on;
    };
    using V = std::vector<bool>;

    ControllerState::iFly = true; // flying but not yet at flight height
    Step(1);
    EXPECT_EQ(air(), V({false, false, false, false, false, false}));

    ControllerState::coinIsVisible = true;
    Step(1);
    EXPECT_EQ(air(), V({false, true, true, false, false, true}));

    // Back 60: distances 88, 88.01, 210, 260, 260.5, about 83.4. Far blocks go off.
    Obj(player).transform().SetPosition({0.0f, 0.0f, -60.0f});
    Step(1);
    EXPECT_EQ(air(), V({true, true, false, false, false, true}));

    // Coming close with the coins no longer shown to new blocks: what is on stays on.
    ControllerState::coinIsVisible = false;
    Obj(player).transform().SetPosition({0.0f, 0.0f, 28.0f});
    Step(1);
    EXPECT_EQ(air(), V({true, true, false, false, false, true}));

    ControllerState::iFly = false;
    ControllerState::iPlane = true;
    Step(1);
    EXPECT_EQ(air(), V({true, true, false, false, false, true}));

    ControllerState::iPlane = false; // both over: every block in the same frame
    Step(1);
    EXPECT_EQ(air(), V({false, false, false, false, false, false}));

    // Without flight or plane a stale coinIsVisible shows nothing.
    ControllerState::coinIsVisible = true;
    Obj(player).transform().SetPosition({0.0f, 0.0f, 0.0f});
    Step(1);
    EXPECT_EQ(air(), V({false, false, false, false, false, false}));
}

TEST_F(ObstacleBlockTest, ShieldSweepSwitchesOffOnlyObstaclesWhileShieldedAndNotPaused) {
    GameObject& shield = scene().CreateObject("ShieldSweep");
    shield.AddComponent<BoxCollider>(BoxColliderDef{{0.0f, 0.0f, 0.0f}, {4.0f, 4.0f, 4.0f}, true});
    shield.AddComponent<ignoreColl>();
    auto solid = [&](const char* name, const char* tag, const glm::vec3& at) -> GameObject& {
        GameObject& o = scene().CreateObject(name);
        o.SetTag(tag);
        o.transform().SetPosition(at);
        o.AddComponent<BoxCollider>();
        return o;
    };
    GameObject& obstacle = solid("Barrier", "Obstracles", {0.0f, 0.0f, 1.0f});
    GameObject& far = solid("FarBarrier", "Obstracles", {0.0f, 0.0f, 10.0f});
    std::vector<GameObject*> others = {&solid("Coin", "Coin", {0.5f, 0.0f, 0.0f}),
                                       &solid("Floor", "Floor", {0.0f, -1.0f, 0.0f}),
                                       &solid("Runner2", "Player", {0.0f, 0.0f, -1.0f}),
                                       &solid("Untagged", "", {-1.0f, 0.0f, 0.0f})};
    scene().FlushCreation();
    const float step = Time::kFixedDeltaTime; // one physics step per frame

    Step(3, step); // contacts established, no shield
    EXPECT_TRUE(obstacle.activeSelf());

    GameControllState::SaveMe = true;
    GameControllState::pause = true;
    Step(3, step);
    EXPECT_TRUE(obstacle.activeSelf()) << "paused: the sweep does nothing";

    GameControllState::pause = false;
    Step(1, step);
    EXPECT_FALSE(obstacle.activeSelf()) << "off on the first physics step after the pause";
    Step(3, step);
    EXPECT_FALSE(obstacle.activeSelf());
    EXPECT_TRUE(far.activeSelf()) << "outside the volume";
    for (GameObject* o : others) EXPECT_TRUE(o->activeSelf()) << o->name();

    // An obstacle that comes in while the shield is up goes off too.
    far.transform().SetPosition({0.0f, 0.0f, 1.5f});
    Step(2, step);
    EXPECT_FALSE(far.activeSelf());
}

} // namespace
