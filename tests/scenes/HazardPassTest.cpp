// The hazards of the real obstacle templates against the real runner: a jump clears a low
// barrier, a roll passes under a board that kills a standing runner, a lane change passes a wall.

#include <gtest/gtest.h>

#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/SettingsStore.h"
#include "runner/Controller.h"
#include "scenes/MainScene.h"
#include "scenes/Scenes.h"
#include "scenes/TrackTemplates.h"
#include "support/GameFixture.h"
#include "world/Generation.h"

using namespace engine;

namespace {

enum class Move { None, Jump, Roll, Left };

struct PassCase {
    const char* layout; // every obstacle block is this template
    Move move;
    float lead;         // units before the middle lane's first hazard at which the move is made
    bool survives;
};

class HazardPassTest : public testing_support::GameFixture, public ::testing::WithParamInterface<PassCase> {};

TEST_P(HazardPassTest, RunnerMeetsTheFirstMiddleLaneHazard) {
    const PassCase& c = GetParam();
    scenes::RegisterScenes(scenes);
    scenes.LoadNow(scenes::kMainSceneIndex);
    Scene& s = *scenes.activeScene();
    const auto& layouts = scenes::ObstacleLayouts();
    std::size_t index = layouts.size();
    for (std::size_t i = 0; i < layouts.size(); ++i) {
        if (layouts[i].name == c.layout) index = i;
    }
    ASSERT_LT(index, layouts.size());
    float hazardZ = 1e9f;
    for (const auto& h : layouts[index].hazards) {
        if (h.lane == 0) hazardZ = std::min(hazardZ, h.z);
    }
    auto* gen = s.FindObjectOfType<Generation>();
    gen->obstraclePrefs = {gen->obstraclePrefs[index]};
    GameObject* player = s.FindWithTag("Player");

    const float blockZ = 2 * scenes::track::kObstacleLength; // the first obstacle block
    const float moveAt = blockZ + hazardZ - c.lead;
    const float passAt = blockZ + hazardZ + 3.0f;
    bool moved = false;
    for (int frame = 0; frame < 60 * 30 && !Controller::iDie; ++frame) {
        const float z = player->transform().position().z;
        if (z > passAt) break;
        if (!moved && z >= moveAt) {
            moved = true;
            Controller::zombieFollow = false; // a side touch bumps instead of killing
            // Through the input layer, as a player swipes (y upwards on the screen).
            const glm::vec2 from(540.0f, 900.0f);
            const std::int64_t next = Time::frameCount() + 1;
            switch (c.move) {
            case Move::None: break;
            case Move::Jump: input.AddSwipe(next, from, from + glm::vec2(0, 400), 1); break;
            case Move::Roll: input.AddSwipe(next, from, from - glm::vec2(0, 400), 1); break;
            case Move::Left: input.AddSwipe(next, from, from - glm::vec2(400, 0), 1); break;
            }
        }
        Step();
    }
    EXPECT_EQ(!Controller::iDie, c.survives) << c.layout << " at z " << player->transform().position().z;
    if (c.survives) {
        EXPECT_GT(player->transform().position().z, passAt);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Templates, HazardPassTest,
    ::testing::Values(PassCase{"Barriers", Move::None, 0, false}, PassCase{"Barriers", Move::Jump, 1.2f, true},
                      PassCase{"Barriers", Move::Roll, 1.0f, false}, PassCase{"DuckGates", Move::None, 0, false},
                      PassCase{"DuckGates", Move::Roll, 1.0f, true}, PassCase{"DuckGates", Move::Jump, 1.2f, false},
                      PassCase{"WallsLeftOpen", Move::Jump, 1.2f, false},
                      PassCase{"WallsLeftOpen", Move::Left, 3.0f, true}));

} // namespace
