// The host's calls into the game by name: the coins reward reaches the menu's shop, and a call
// that nothing takes says so in the log.

#include "app/HostCallbacks.h"

#include <gtest/gtest.h>

#include "persistence/ProtectedPrefs.h"
#include "scenes/Scenes.h"
#include "support/GameFixture.h"

namespace {

class HostCallbacksTest : public testing_support::GameFixture {};

TEST_F(HostCallbacksTest, TheCoinsRewardReachesTheMenusShopOnly) {
    scenes::RegisterScenes(scenes);
    scenes.LoadNow(0);
    Step(2);
    const int before = ProtectedPrefs::GetInt("Coins", 0);
    EXPECT_TRUE(app::HostCallbacks::Deliver(scenes.activeScene(), "CoinsCallBack"));
    EXPECT_GT(ProtectedPrefs::GetInt("Coins", 0), before);

    log.Clear();
    EXPECT_FALSE(app::HostCallbacks::Deliver(scenes.activeScene(), "coinsCallBack"));
    EXPECT_EQ(log.Count("host callback coinsCallBack: the game has no such operation"), 1);

    // The run scene's shop only dresses the runner.
    scenes.LoadNow(1);
    Step(2);
    const int inRun = ProtectedPrefs::GetInt("Coins", 0);
    EXPECT_FALSE(app::HostCallbacks::Deliver(scenes.activeScene(), "CoinsCallBack"));
    EXPECT_EQ(ProtectedPrefs::GetInt("Coins", 0), inRun);
    EXPECT_EQ(log.Count("host callback CoinsCallBack: no character shop in this scene"), 1);
    EXPECT_FALSE(app::HostCallbacks::Deliver(nullptr, "CoinsCallBack"));
}

} // namespace
