// Covers src/world/ShaderSeting.cpp.
// The world-bend driver: the swing numbers (the first sideways swing at the start speed takes
// 9526 frames at 60 fps), turning back at once from beyond an end, the speed read on the first
// frame, what is written to the shared materials, and standing still while paused or dead.

#include <memory>
#include <string>
#include <vector>

#include "platform/Material.h"
#include "world/ActorFixture.h"
#include "world/ShaderSeting.h"

using namespace engine;

namespace {

class WorldBendTest : public world_tests::ActorFixture {
protected:
    ShaderSeting& Build(std::vector<std::shared_ptr<Material>> materials = {}) {
        LoadScene([&](Scene& s) {
            bend = &s.CreateObject("ShaderSeting").AddComponent<ShaderSeting>();
            bend->blocksMaterialList = std::move(materials);
            bend->moveX = 1.0f;
            bend->moveY = 0.9f;
            bend->distance = 45.0f;
            bend->fogColor = glm::vec4(0.6f, 0.7f, 0.8f, 1.0f);
        });
        return *bend;
    }
    ShaderSeting* bend = nullptr;
};

struct SwingCase {
    const char* name;
    float speed;        // ControllerState::speed at the first frame
    bool vertical;      // the vertical swing (else sideways)
    float start;        // xPos or yPos at the start
    bool towardsPlus;   // ok or ok2 at the start
    int flipFrame;      // frame in which the direction first flips; 0: not within `frames`
    int frames;
};

class WorldBendSwing : public WorldBendTest, public ::testing::WithParamInterface<SwingCase> {};

TEST_P(WorldBendSwing, TurnsBackWhereTheNumbersSay) {
    const SwingCase c = GetParam();
    ControllerState::speed = c.speed;
    ShaderSeting& b = Build();
    (c.vertical ? b.yPos : b.xPos) = c.start;
    (c.vertical ? b.ok2 : b.ok) = c.towardsPlus;
    int flipped = 0;
    for (int frame = 1; frame <= c.frames && flipped == 0; ++frame) {
        Step(1);
        if ((c.vertical ? b.ok2 : b.ok) != c.towardsPlus) flipped = frame;
    }
    EXPECT_EQ(flipped, c.flipFrame);
    EXPECT_EQ(b.speedMove, c.speed);
    if (c.speed == 0.0f) {
        EXPECT_EQ(b.xPos, c.vertical ? 0.0f : c.start);
        EXPECT_EQ(b.yPos, c.vertical ? c.start : 0.0f);
    }
}

// moveX = 1 and moveY = 0.9: sideways between -1 and 1, vertically between -0.3 and 0.9.
INSTANTIATE_TEST_SUITE_P(
    Swings, WorldBendSwing,
    ::testing::Values(SwingCase{"FirstSidewaysSwingAtStartSpeed", 2.9f, false, 0.0f, false, 9526, 9600},
                      SwingCase{"SidewaysBeyondTheLowEnd", 2.9f, false, -1.5f, false, 1, 5},
                      SwingCase{"SidewaysBeyondTheHighEnd", 2.9f, false, 1.5f, true, 1, 5},
                      SwingCase{"VerticalBeyondTheLowEnd", 2.9f, true, -0.5f, false, 1, 5},
                      SwingCase{"VerticalBeyondTheHighEnd", 2.9f, true, 1.0f, true, 1, 5},
                      SwingCase{"SidewaysStandsStillAtSpeed0", 0.0f, false, 0.5f, false, 0, 600},
                      SwingCase{"VerticalStandsStillAtSpeed0", 0.0f, true, 0.5f, true, 0, 600}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(WorldBendTest, FirstFrameFactorsAndTheSpeedReadOnce) {
    ControllerState::speed = 2.9f;
    ShaderSeting& b = Build();
    Step(1);
    const float dt = 1.0f / 60.0f;
    EXPECT_FLOAT_EQ(b.xPos, -1.0f * dt * 2.9f / 100.0f);
    EXPECT_FLOAT_EQ(b.yPos, -0.3f * dt * 2.9f / 45.0f);
    b.ok = b.ok2 = true;
    const float x = b.xPos, y = b.yPos;
    ControllerState::speed = 30.0f; // a later change of the runner's speed is not seen
    Step(1);
    EXPECT_FLOAT_EQ(b.xPos, x + (1.0f - x) * dt * 2.9f / 85.0f);
    EXPECT_FLOAT_EQ(b.yPos, y + (0.9f - y) * dt * 2.9f / 35.0f);
}

TEST_F(WorldBendTest, WritesEverySharedMaterialAndNothingWhilePausedOrDead) {
    ControllerState::speed = 2.9f;
    auto a = std::make_shared<Material>("WorldBend");
    auto c = std::make_shared<Material>("WorldBend");
    ShaderSeting& b = Build({a, nullptr, c});
    Step(1);
    for (const auto& m : {a, c}) {
        EXPECT_FLOAT_EQ(m->GetFloat("_Dist"), 45.0f);
        EXPECT_EQ(m->GetVector("_QOffset"), glm::vec4(b.xPos, b.yPos, 0.0f, 0.0f));
        EXPECT_EQ(m->GetColor("_Color"), glm::vec4(0.6f, 0.7f, 0.8f, 1.0f));
    }

    for (bool* flag : {&GameControllState::pause, &ControllerState::iDie}) {
        const std::uint64_t version = a->version();
        const glm::vec4 offset = a->GetVector("_QOffset");
        const float x = b.xPos;
        *flag = true;
        b.distance = 10.0f;
        Step(30);
        EXPECT_EQ(a->version(), version);
        EXPECT_EQ(a->GetVector("_QOffset"), offset);
        EXPECT_EQ(b.xPos, x);
        *flag = false;
        b.distance = 45.0f;
    }
    Step(1);
    EXPECT_NE(a->GetVector("_QOffset"), glm::vec4(0.0f));
}

TEST_F(WorldBendTest, EmptyListStillDrifts) {
    ControllerState::speed = 2.9f;
    ShaderSeting& b = Build();
    Step(10);
    EXPECT_LT(b.xPos, 0.0f);
    EXPECT_LT(b.yPos, 0.0f);
}

} // namespace
