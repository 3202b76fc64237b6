// Magnet attraction: coins inside the volume are pulled and shrunk while the magnet is on and
// the game runs; the pull stops within 4 units of the point or when its coin is gone.

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "pickups/Magnet.h"
#include "platform/Collider.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "state/ControllerState.h"
#include "state/GameControllState.h"
#include "support/GameFixture.h"

namespace {

// Calls the magnet's trigger entry by hand and follows the pull it starts. A permitted contact
// moves the coin once inside the call and leaves a sequence that goes on moving it frame by frame
// until it is near the point or gone. The tag and the two run flags are checked at the contact,
// not during the pull. Expected positions are computed from the smoothed frame time, so SetUp must
// let that settle before a test begins.
class MagnetTest : public testing_support::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        LoadScene([this](engine::Scene& s) {
            engine::GameObject& point = s.CreateObject("magnetAbsorbPos");
            point.transform().SetPosition({0.0f, 1.0f, 0.0f});
            magnet = &s.CreateObject("magnet").AddComponent<Magnet>();
            magnet->magnetAbsorbPos = &point;
        });
        Step(10); // a steady smoothed frame time
        ControllerState::speed = 6.0f;
        ControllerState::iMagnet = true;
    }
    engine::Collider& Item(const char* tag, glm::vec3 at) {
        engine::GameObject& o = scenes.activeScene()->CreateObject(tag);
        o.SetTag(tag);
        o.transform().SetPosition(at);
        return o.AddComponent<engine::BoxCollider>(engine::BoxColliderDef{.isTrigger = true});
    }
    // Repeats the point set in SetUp; the two have to change together.
    static float DistanceToPoint(const engine::Collider& c) {
        return glm::distance(c.gameObject().transform().position(), glm::vec3(0.0f, 1.0f, 0.0f));
    }
    Magnet* magnet = nullptr;
};

TEST_F(MagnetTest, PullsACoinUntilItIsWithinFourUnits) {
    engine::Collider& coin = Item("Coin", {0.0f, 1.0f, 30.0f});
    magnet->OnTriggerStay(coin);
    EXPECT_TRUE(magnet->isLoop);
    // With frames of 1/60 s, t is 6 / 60 = 0.1: the first step takes z from 30 to 27, and the
    // scale goes a sixth of that fraction towards 0.1, from 1 to 0.985.
    const float t = 6.0f * engine::Time::smoothDeltaTime();
    // The first step ran at once: a fraction t of the gap.
    EXPECT_NEAR(coin.gameObject().transform().position().z, 30.0f * (1.0f - t), 1e-3f);
    EXPECT_NEAR(coin.gameObject().transform().localScale().x, 1.0f - (1.0f - 0.1f) * t / 6.0f, 1e-4f);
    float last = DistanceToPoint(coin);
    // The limit of 200 makes a pull that never ends fail the checks below instead of hanging the
    // test.
    for (int i = 0; i < 200 && magnet->isLoop; ++i) {
        Step();
        EXPECT_LT(DistanceToPoint(coin), last);
        last = DistanceToPoint(coin);
    }
    EXPECT_FALSE(magnet->isLoop);
    EXPECT_LT(last, 4.0f);
    // A step covers about a tenth of the remaining gap, so one begun at 4 units or more ends no
    // nearer than about 3.6.
    EXPECT_GT(last, 3.0f) << "stops at the first step inside 4 units";
    Step(5);
    EXPECT_FLOAT_EQ(DistanceToPoint(coin), last);
    EXPECT_FALSE(magnet->hasPendingSequences());
}

TEST_F(MagnetTest, NoPullWhileOffOrPausedOrForOtherTags) {
    struct Case {
        const char* tag;
        bool on, paused;
    } cases[] = {{"Coin", false, false},  {"Coin", true, true},      {"Pig", true, false},
                 {"Potato", true, false}, {"GoldPack", true, false}, {"Magnet", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        ControllerState::iMagnet = c.on;
        GameControllState::pause = c.paused;
        engine::Collider& item = Item(c.tag, {0.0f, 1.0f, 20.0f});
        magnet->OnTriggerStay(item);
        // Extra frames would reveal a pull that was started but had not yet moved the item.
        Step(3);
        EXPECT_FALSE(magnet->isLoop);
        EXPECT_EQ(item.gameObject().transform().position(), glm::vec3(0.0f, 1.0f, 20.0f));
        EXPECT_EQ(item.gameObject().transform().localScale(), glm::vec3(1.0f));
    }
}

TEST_F(MagnetTest, RunningPullIgnoresTheFlagsAndACoinAlreadyCloseMovesOnce) {
    engine::Collider& coin = Item("Coin", {0.0f, 1.0f, 30.0f});
    magnet->OnTriggerStay(coin);
    ControllerState::iMagnet = false; // the magnet ran out: the pull goes on
    Step();
    const float z = coin.gameObject().transform().position().z;
    // The right side is where the first step left the coin, about 27, so a smaller z proves a
    // second step with the magnet off.
    EXPECT_LT(z, 30.0f * (1.0f - 6.0f * engine::Time::smoothDeltaTime()));

    ControllerState::iMagnet = true;
    engine::Collider& close = Item("Coin", {0.0f, 1.0f, 3.0f});
    // The distance is tested after moving, so a coin already inside 4 units still gets one step,
    // from 3 to about 2.7.
    magnet->OnTriggerStay(close);
    const glm::vec3 afterFirst = close.gameObject().transform().position();
    EXPECT_LT(afterFirst.z, 3.0f);
    // isLoop is one flag for the component: this coin clears it although the first is still over
    // 20 units away.
    EXPECT_FALSE(magnet->isLoop);
    Step(3);
    EXPECT_EQ(close.gameObject().transform().position(), afterFirst);
}

TEST_F(MagnetTest, PullEndsWhenItsCoinIsPickedUp) {
    engine::Collider& coin = Item("Coin", {0.0f, 1.0f, 40.0f});
    magnet->OnTriggerStay(coin);
    magnet->OnTriggerStay(coin); // two pulls on the same coin
    // Destroy only marks the coin. Both pulls have to cope with it vanishing between two of their
    // steps, and the reference must not be used after the next Step.
    scenes.activeScene()->Destroy(coin.gameObject());
    Step(); // removed at the end of this frame
    Step();
    EXPECT_FALSE(magnet->hasPendingSequences());
    EXPECT_TRUE(magnet->isLoop) << "only reaching the point clears the flag";
}

} // namespace
