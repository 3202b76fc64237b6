// The scenes' shared generated assets made ahead on a worker thread, as the window does: the
// scenes built on the main thread meanwhile get the very clips the worker made, under the
// names and at the volumes the game plays them by.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "flow/AudiosManager.h"
#include "platform/Audio.h"
#include "platform/WarmupWorker.h"
#include "scenes/MainScene.h"
#include "scenes/MenuScene.h"
#include "scenes/SceneKit.h"
#include "scenes/Scenes.h"
#include "support/GameFixture.h"

namespace {

class SceneAssetsTest : public testing_support::GameFixture {};

TEST_F(SceneAssetsTest, ScenesBuiltWhileTheWorkerMakesTheirAssetsGetTheAssetsItMade) {
    engine::WarmupWorker worker;
    worker.Add("menu assets", scenes::MakeMenuSceneAssets);
    worker.Add("run assets", scenes::MakeMainSceneAssets);
    scenes::RegisterScenes(scenes);
    scenes.LoadNow(scenes::kMenuSceneIndex);
    Step(3);
    scenes.LoadNow(scenes::kMainSceneIndex);
    worker.Wait();
    EXPECT_TRUE(worker.failures().empty());

    const auto* manager = scenes.activeScene()->FindObjectOfType<AudiosManager>();
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(manager->sourcebg, nullptr);
    EXPECT_EQ(manager->sourcebg->clip, scenes::GameMusic(false));
    EXPECT_NE(scenes::GameMusic(false), scenes::GameMusic(true));
    // The effects in the order the manager looks them up by (its fifth entry also serves "Cop").
    const std::vector<std::pair<std::string, float>> expected = {
        {"Swipe", 0.75f}, {"Hit", 0.9f},   {"Jump", 0.75f}, {"Zomb", 0.75f}, {"Coin", 0.6f},
        {"Power", 0.75f}, {"Life", 0.75f}, {"Item", 0.6f},  {"Push", 0.75f},
    };
    ASSERT_EQ(manager->musicClips.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const SoundGroup& g = manager->musicClips[i];
        EXPECT_EQ(g.soundName, expected[i].first);
        EXPECT_FLOAT_EQ(g.volume, expected[i].second) << g.soundName;
        ASSERT_NE(g.audioClip, nullptr) << g.soundName;
        EXPECT_EQ(g.audioClip, scenes::GameSound(g.soundName)) << g.soundName;
    }
}

} // namespace
