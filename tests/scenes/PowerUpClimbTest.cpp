// Taking off from a power-up spot: for every obstacle template whose spots hold flight or the
// plane, and every such spot, the real runner runs into the shown power-up in its lane, at the
// start speed and at speeds hours into a run, and climbs clear of the block's hazards and of the
// next block's first row without dying.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/GameObject.h"
#include "scenes/RunSceneFixture.h"
#include "scenes/TrackTemplates.h"
#include "world/ObRandom.h"

using namespace engine;

namespace {

constexpr float kBlockStart = 2.0f * scenes::track::kObstacleLength; // Generation's first obstacle block

struct ClimbCase {
    std::size_t layout;
    float speed;
};

class PowerUpClimbTest : public run_scene::RunSceneFixture,
                         public ::testing::WithParamInterface<ClimbCase> {};

TEST_P(PowerUpClimbTest, FlightFromEverySpotClearsTheTrack) {
    const ClimbCase c = GetParam();
    const std::string layout = scenes::ObstacleLayouts().at(c.layout).name;
    for (std::size_t spot = 0;; ++spot) {
        SCOPED_TRACE(layout + " spot " + std::to_string(spot) + " speed " + std::to_string(c.speed));
        ResetRunState();
        LoadMain([&](Scene& s) {
            auto* gen = s.FindObjectOfType<Generation>();
            gen->obstraclePrefs = {gen->obstraclePrefs.at(c.layout)};
        });
        runner().speedAddDistance = 1e9f; // the speed is held below
        Step();                           // first frame: the track is laid

        // The third obstacle block, with only the spot under test shown.
        ObRandom* block = nullptr;
        for (ObjectId id : track().obstracles) {
            GameObject* o = scene().Get(id);
            if (o && std::abs(o->transform().position().z - kBlockStart) < 0.01f)
                block = o->GetComponent<ObRandom>();
        }
        ASSERT_NE(block, nullptr);
        if (spot >= block->powerUp.size()) break;
        GameObject& power = *scene().Get(block->powerUp[spot]);
        const std::string tag = power.tag();
        for (ObjectId p : block->powerUp)
            scene().Get(p)->SetActive(false);
        if (tag != "Fly" && tag != "Plane") continue;
        power.SetActive(true);

        // The runner is put in the spot's lane just before it.
        const glm::vec3 at = power.transform().position();
        const int lane = static_cast<int>(std::lround(at.x / scenes::track::kLaneSpacing));
        if (lane != 0) {
            SwipeNext(lane < 0 ? run_scene::Swipe::Left : run_scene::Swipe::Right);
            Step(run_scene::kSwipeFrames + 30);
        }
        const glm::vec3 p = position();
        player().transform().SetPosition({at.x, p.y, at.z - 1.0f});

        bool took = false;
        for (int f = 0; f < 240; ++f) {
            Controller::speed = c.speed;
            Step();
            took = took || Controller::iFly || Controller::iPlane;
            ASSERT_FALSE(Controller::iDie)
                << tag << " at z " << at.z - kBlockStart << " in lane " << lane << ": died at height "
                << position().y << ", z " << position().z - kBlockStart;
        }
        EXPECT_TRUE(took) << tag << " was not taken";
        EXPECT_GT(position().y, 10.0f) << "the runner did not climb";
    }
}

std::vector<ClimbCase> Cases() {
    std::vector<ClimbCase> out;
    for (std::size_t i = 0; i < scenes::ObstacleLayouts().size(); ++i) {
        for (float speed : {2.9f, 5.3f, 8.9f})
            out.push_back({i, speed});
    }
    return out;
}

INSTANTIATE_TEST_SUITE_P(Templates, PowerUpClimbTest, ::testing::ValuesIn(Cases()));

} // namespace
