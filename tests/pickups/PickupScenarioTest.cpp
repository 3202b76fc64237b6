// Covers src/pickups/itemAbsorb.cpp, src/pickups/CoinRotation.cpp (through PhysicsWorld.cpp).
// Pickups through the real physics step: contacts found by the collision world reach the
// pickup handler and the gating volume in the physics part of the frame.

#include <gtest/gtest.h>

#include "PickupsFixture.h"
#include "pickups/CoinRotation.h"

namespace {

class PickupScenarioTest : public pickups_test::PickupsFixture {
protected:
    void SetUp() override {
        PickupsFixture::SetUp();
        BuildRun();
    }
    engine::BoxCollider& Box(engine::GameObject& o, glm::vec3 size, bool trigger) {
        return o.AddComponent<engine::BoxCollider>(engine::BoxColliderDef{glm::vec3(0.0f), size, trigger});
    }
    engine::GameObject& ItemAt(const char* tag, glm::vec3 at) {
        engine::GameObject& o = scene().CreateObject(tag);
        o.SetTag(tag);
        o.transform().SetPosition(at);
        Box(o, glm::vec3(1.0f), true);
        return o;
    }
};

TEST_F(PickupScenarioTest, CoinTouchedByTwoRunnerCollidersCountsOnce) {
    // The runner's body and its pickup volume both overlap the coin in the same step.
    Box(*runner, glm::vec3(1.0f, 2.0f, 1.0f), false);
    Box(*runner, glm::vec3(3.0f), true);
    ItemAt("Coin", runner->transform().position());
    Step(3);
    EXPECT_EQ(GameControllState::coin, 1);
    EXPECT_EQ(audio.CountPlays("Coin"), 1);
    EXPECT_EQ(scene().FindWithTag("Coin"), nullptr);
}

TEST_F(PickupScenarioTest, PaidCollectibleSwitchedOffByTheGateIsNotPickedUp) {
    ProtectedPrefs::SetInt("pg", 1);
    ProtectedPrefs::SetInt("bk", 0);
    // The gate's volume is older than the runner's, so its contacts come first in a step.
    engine::GameObject& gate = scene().CreateObject("gate");
    gate.transform().SetPosition(runner->transform().position());
    Box(gate, glm::vec3(20.0f), true);
    gate.AddComponent<CoinRotation>();
    Step(); // the gate's first frame
    Box(*runner, glm::vec3(2.0f), true);
    engine::GameObject& pig = ItemAt("Pig", runner->transform().position());
    ItemAt("Book", runner->transform().position());
    Step(3);
    EXPECT_FALSE(pig.activeSelf());
    EXPECT_FALSE(ProtectedPrefs::HasKey("Pigs"));
    EXPECT_EQ(ProtectedPrefs::GetInt("Books"), 1);
}

} // namespace
