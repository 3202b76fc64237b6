// The desktop rewarded-video stand-in: a countdown overlay in the active scene that ends as
// finished or skipped, the not-ready and fail settings, and an overlay that goes with its scene.

#include <optional>
#include <vector>

#include "platform/GameObject.h"
#include "platform/RewardedVideoStandIn.h"
#include "platform/Scene.h"
#include "platform/UiSystem.h"
#include "support/EngineFixture.h"

namespace {

using engine::ShowResult;

// Each test starts with a loaded scene holding one object, shows a video and collects what its
// callback reports in results. The callback captures the fixture, so video and results are
// members: an overlay still open when the scene is unloaded reports then, after the test body may
// have returned.
class RewardedVideoTest : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        scene = &LoadScene([](engine::Scene& s) { s.CreateObject("Menu"); });
    }
    void ShowOne() {
        video.Show("rewardedVideo", [this](ShowResult r) { results.push_back(r); });
    }
    // Looks the overlay up afresh on each call, so null means that no active object has that name
    // now. The scene must still be loaded; after UnloadAll a test asks video.showing() instead.
    engine::GameObject* overlay() const { return scene->FindByName("RewardedVideoOverlay"); }

    engine::RewardedVideoStandIn video;
    engine::Scene* scene = nullptr;
    std::vector<ShowResult> results;
};

TEST_F(RewardedVideoTest, CountdownRunsInFramesAndFinishesOnce) {
    EXPECT_FALSE(video.IsReady("rewardedVideo")); // not initialised
    video.Initialize("game-1");
    EXPECT_EQ(video.gameId(), "game-1");
    ASSERT_TRUE(video.IsReady("rewardedVideo"));
    video.videoSeconds = 2.0f;
    ShowOne();
    ASSERT_NE(overlay(), nullptr);
    EXPECT_FALSE(video.IsReady("rewardedVideo")); // one video at a time
    Step(60);                                     // 1 s
    EXPECT_TRUE(results.empty());
    // 60 + 61 = 121 frames of 1/60 s, one more than the 2 s need, so rounding in the summed frame
    // times cannot leave the countdown just short.
    Step(61);
    ASSERT_EQ(results, std::vector<ShowResult>{ShowResult::Finished});
    Step(2);
    EXPECT_EQ(overlay(), nullptr);
    EXPECT_TRUE(video.IsReady("rewardedVideo"));
    // Two more seconds, a whole video length, in which a second report would show up.
    Step(120);
    EXPECT_EQ(results.size(), 1u);
}

TEST_F(RewardedVideoTest, SkipButtonEndsItAsSkipped) {
    video.Initialize("g");
    ShowOne();
    Step(10);
    ASSERT_TRUE(engine::UiSystem::PressByName(*scene, "SkipVideo"));
    Step(400);
    EXPECT_EQ(results, std::vector<ShowResult>{ShowResult::Skipped});
    EXPECT_EQ(overlay(), nullptr);
}

TEST_F(RewardedVideoTest, SettingsMakeItNotReadyOrFailing) {
    video.Initialize("g");
    video.mode = engine::RewardedVideoStandIn::Mode::NotReady;
    EXPECT_FALSE(video.IsReady("rewardedVideo"));
    video.mode = engine::RewardedVideoStandIn::Mode::Fail;
    // A failing video still counts as ready; the failure arrives only through the callback, and
    // within Show itself, as no frame is stepped before the check.
    EXPECT_TRUE(video.IsReady("rewardedVideo"));
    ShowOne();
    EXPECT_EQ(results, std::vector<ShowResult>{ShowResult::Failed});
    EXPECT_EQ(overlay(), nullptr);

    EXPECT_EQ(engine::RewardedVideoStandIn::ParseMode("not-ready"),
              engine::RewardedVideoStandIn::Mode::NotReady);
    EXPECT_EQ(engine::RewardedVideoStandIn::ParseMode("fail"), engine::RewardedVideoStandIn::Mode::Fail);
    EXPECT_EQ(engine::RewardedVideoStandIn::ParseMode("ready"), engine::RewardedVideoStandIn::Mode::Ready);
    // An unknown word gives an empty result, not a default mode.
    EXPECT_FALSE(engine::RewardedVideoStandIn::ParseMode("sometimes"));
}

TEST_F(RewardedVideoTest, OverlayThatGoesWithItsSceneReportsSkipped) {
    video.Initialize("g");
    ShowOne();
    Step(5);
    scenes.UnloadAll();
    // The report comes during the unload, without another frame.
    EXPECT_EQ(results, std::vector<ShowResult>{ShowResult::Skipped});
    EXPECT_FALSE(video.showing());
}

} // namespace
