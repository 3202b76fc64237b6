// The character capsule in a scene: moving its object, jumping over a low block with the
// runner's numbers, and what does and does not block it.

#include <algorithm>

#include "platform/CharacterController.h"
#include "platform/Collider.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr float kGravity = 30.0f;
constexpr float kJump = 10.0f;
constexpr float kSpeed = 5.8f; // twice the runner's starting speed

class CharacterControllerTest : public testing_support::EngineFixture {
protected:
    /// A floor with its top at y = 0 and the runner's capsule dropped onto it.
    void Build(bool withBlock) {
        LoadScene([&](Scene& s) {
            GameObject& floor = s.CreateObject("floor");
            floor.AddComponent<BoxCollider>(BoxColliderDef{{0, -0.5f, 50}, {6, 1, 120}});
            if (withBlock) {
                // A block 1 high, from z 1.8 to 2.2.
                GameObject& block = s.CreateObject("block");
                block.AddComponent<BoxCollider>(BoxColliderDef{{0, 0.5f, 2.0f}, {6, 1, 0.4f}});
            }
            player = &s.CreateObject("player");
            CharacterControllerDef def;
            def.radius = 0.25f;
            cc = &player->AddComponent<CharacterController>(def);
            // Its own solid part overlapping the capsule must not hold it back.
            GameObject& gear = s.CreateObject("gear", &player->transform());
            gear.AddComponent<BoxCollider>(BoxColliderDef{{0, 1, 0.2f}, {0.5f, 0.5f, 0.5f}});
        });
        cc->Move({0, -5, 0});
    }

    /// Runs forward for `frames` frames the way the runner does (gravity, then the move);
    /// jumps on the first frame when asked. Returns the highest feet height reached.
    float Run(int frames, bool jump, bool& hitSide) {
        float vy = jump ? kJump : 0.0f;
        float peak = player->transform().position().y;
        hitSide = false;
        for (int i = 0; i < frames; ++i) {
            if (i > 0 && cc->isGrounded()) vy = 0.0f;
            vy -= kGravity * kDt;
            CollisionFlags f = cc->Move({0, vy * kDt, kSpeed * kDt});
            hitSide = hitSide || f.sides;
            peak = std::max(peak, player->transform().position().y);
        }
        return peak;
    }

    GameObject* player = nullptr;
    CharacterController* cc = nullptr;
};

// The capsule's bottom is 1.1 - 0.75 = 0.35 above the object's position.
constexpr float kRestY = 0.01f - 0.35f;

TEST_F(CharacterControllerTest, LandsMovesItsObjectAndIgnoresItsOwnParts) {
    Build(false);
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_NEAR(player->transform().position().y, kRestY, 1e-4f);
    bool side;
    Run(60, false, side);
    EXPECT_FALSE(side);
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_NEAR(player->transform().position().z, kSpeed, 1e-3f);
    EXPECT_NEAR(player->transform().position().y, kRestY, 1e-4f);

    // Switched off, it does not move.
    cc->SetEnabled(false);
    cc->Move({0, 0, 5});
    EXPECT_NEAR(player->transform().position().z, kSpeed, 1e-3f);
}

TEST_F(CharacterControllerTest, JumpClearsALowBlockThatStopsARunner) {
    Build(true);
    bool side;
    Run(60, false, side);
    EXPECT_TRUE(side);
    EXPECT_NEAR(player->transform().position().z, 1.8f - 0.25f - 0.01f, 1e-3f);

    Build(true);
    // Jump at 10 against gravity 30: a peak of about 1.67 (a little less in 60 fps steps).
    float peak = Run(60, true, side);
    EXPECT_NEAR(peak - kRestY, 1.67f, 0.1f);
    EXPECT_FALSE(side);
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_NEAR(player->transform().position().z, kSpeed, 1e-3f);
    EXPECT_NEAR(player->transform().position().y, kRestY, 1e-4f);
}

TEST_F(CharacterControllerTest, RollShapeStandsUpOutOfTheFloor) {
    // A roll capsule with a larger radius reaches below the standing feet; the next move
    // lifts it out of the floor instead of sinking through.
    Build(false);
    cc->SetRadius(0.3f);
    cc->SetCenter({0, 0.6f, 0});
    cc->SetHeight(0.0f);
    cc->Move({0, -kGravity * kDt * kDt, 0});
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_NEAR(player->transform().position().y + 0.6f - 0.3f, 0.01f, 1e-4f);
}

} // namespace
