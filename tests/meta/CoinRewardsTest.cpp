// Coin rewards: the prize table on both paths with a seeded random source, the video path
// through the stand-in (paid when the video ends, announced 1.7 s later for 3 s, never lost by
// leaving the menu), skipped, failed and not-ready videos, and the development host's answer.

#include <optional>

#include "MetaFixture.h"
#include "platform/Random.h"
#include "platform/ServiceScope.h"
#include "platform/UiSystem.h"

namespace {

using meta_test::MetaFixture;

// A seed whose first draw from [0, 6) is `index`.
std::uint64_t SeedFor(int index) {
    for (std::uint64_t seed = 1;; ++seed) {
        engine::Random::Seed(seed);
        if (engine::Random::Range(0, 6) == index) return seed;
    }
}

// A service that keeps the callback, to answer when the test says.
class HeldVideo : public engine::RewardedVideo {
public:
    void Initialize(std::string_view) override {}
    bool IsReady(std::string_view) const override { return true; }
    void Show(std::string_view, Callback callback) override { held = std::move(callback); }
    Callback held;
};

class CoinRewardsTest : public MetaFixture {
protected:
    void SetUp() override {
        MetaFixture::SetUp();
        Visit();
        Set("Coins", 1000);
    }
};

TEST_F(CoinRewardsTest, BothPathsPayTheDrawnPrizeWithItsMessage) {
    engine::LocalDate::SetLocaleOverride("zh_CN"); // the host path's texts are the Chinese ones
    struct Row {
        int coins;
        const char* video;
        const char* host;
    };
    const Row rows[] = {
        {150, "You won 150 gold!", "你获得了150金币!"}, {100, "You won 100 gold!", "你获得了100金币!"},
        {250, "You won 250 gold!", "你获得了250金币!"}, {300, "You won 300 gold!", "你获得了300金币!"},
        {500, "You won 500 gold!", "你获得了500金币"},  {1500, "You won 1500 gold!", "你获得了1500金币!"},
    };
    for (int i = 0; i < 6; ++i) {
        std::uint64_t seed = SeedFor(i);

        engine::Random::Seed(seed);
        std::int32_t before = Get("Coins");
        shop->HandleShowResult(engine::ShowResult::Finished);
        EXPECT_EQ(shop->rewardInfo->text, rows[i].video);
        EXPECT_EQ(Get("Coins"), before + rows[i].coins) << i;
        Step(300); // the announcement ends

        engine::Random::Seed(seed);
        before = Get("Coins");
        shop->CoinsCallBack();
        EXPECT_EQ(shop->rewardInfo->text, rows[i].host);
        EXPECT_TRUE(shop->rewardWindow->activeSelf());
        EXPECT_EQ(Get("Coins"), before + rows[i].coins) << i;
        Step(179);
        EXPECT_TRUE(shop->rewardWindow->activeSelf());
        Step(2);
        EXPECT_FALSE(shop->rewardWindow->activeSelf()) << "hidden 3 s later";
    }
}

TEST_F(CoinRewardsTest, WatchedVideoIsPaidWhenItEndsAndAnnouncedFromOneSevenToFourSevenSeconds) {
    EXPECT_TRUE(shop->rewardButton->activeSelf());
    EXPECT_FALSE(shop->rewardWindow->activeSelf());
    EXPECT_EQ(video.gameId(), "blockrun");
    video.videoSeconds = 1.0f;
    shop->RewardVideo();
    Step(59);
    EXPECT_EQ(Get("Coins"), 1000);
    Step(2); // the video ends
    std::int32_t paid = Get("Coins") - 1000;
    EXPECT_GE(paid, 100);
    EXPECT_FALSE(shop->rewardWindow->activeSelf());
    Step(100); // 1.67 s
    EXPECT_FALSE(shop->rewardWindow->activeSelf());
    Step(4); // 1.73 s
    EXPECT_TRUE(shop->rewardWindow->activeSelf());
    Step(180); // 4.73 s
    EXPECT_FALSE(shop->rewardWindow->activeSelf());
    EXPECT_EQ(Get("Coins"), 1000 + paid);

    // Leaving the menu while the announcement is up keeps the prize.
    shop->RewardVideo();
    Step(62);
    std::int32_t second = Get("Coins") - 1000 - paid;
    EXPECT_GE(second, 100);
    Run();
    Visit();
    EXPECT_EQ(Get("Coins"), 1000 + paid + second);
}

TEST_F(CoinRewardsTest, PrizeOfAVideoEndingAfterTheMenuWasLeftIsStillPaid) {
    HeldVideo held;
    const engine::ServiceScope<engine::RewardedVideo> heldScope(held);
    shop->RewardVideo();
    ASSERT_TRUE(held.held);
    Run(); // the menu's shop is gone
    engine::Random::Seed(SeedFor(5));
    held.held(engine::ShowResult::Finished);
    EXPECT_EQ(Get("Coins"), 2500);
    held.held(engine::ShowResult::Skipped); // nothing to do, nothing to crash on
    EXPECT_EQ(Get("Coins"), 2500);
}

TEST_F(CoinRewardsTest, SkippedFailedAndNotReadyVideosPayNothing) {
    shop->RewardVideo();
    Step(10);
    ASSERT_TRUE(engine::UiSystem::PressByName(*scenes.activeScene(), "SkipVideo"));
    Step(400);
    EXPECT_EQ(log.Count("The ad was skipped before reaching the end."), 1);

    video.mode = engine::RewardedVideoStandIn::Mode::Fail;
    shop->RewardVideo();
    Step(400);
    ASSERT_EQ(log.Count("The ad failed to be shown."), 1);
    for (const auto& line : log.lines()) {
        if (line.text == "The ad failed to be shown.") {
            EXPECT_EQ(line.level, engine::LogLevel::Error);
        }
    }

    video.mode = engine::RewardedVideoStandIn::Mode::NotReady;
    auto lines = log.lines().size();
    shop->RewardVideo();
    Step(400);
    EXPECT_EQ(log.lines().size(), lines);
    EXPECT_EQ(Get("Coins"), 1000);
    EXPECT_FALSE(shop->rewardWindow->activeSelf());
}

TEST_F(CoinRewardsTest, DevelopmentHostAnswersTheCoinsRewardAMomentLaterInGameTime) {
    host.coinsCallback = [this] { shop->CoinsCallBack(); };
    host.answerDelay = 1.0f;
    shop->GetCoins();
    EXPECT_EQ(log.Count("ADShowAward:coins"), 1);
    EXPECT_EQ(log.Count("DevHost: ADShowAward(coins)"), 1);
    Step(59);
    EXPECT_EQ(Get("Coins"), 1000);
    Step(2);
    EXPECT_GE(Get("Coins"), 1100);
    EXPECT_TRUE(shop->rewardWindow->activeSelf());
    EXPECT_EQ(log.Count("DevHost: CoinsCallBack"), 1);

    shop->ShowMore();
    shop->ShowYS();
    shop->GetCoins(); // the host answers only once per request
    ASSERT_GE(host.calls().size(), 3u);
    EXPECT_EQ(host.calls()[host.calls().size() - 3].name, "ADShowMoreExciting");
    EXPECT_EQ(host.calls()[host.calls().size() - 2].name, "YinSiZhengCe");
    Step(120);
    EXPECT_EQ(log.Count("DevHost: CoinsCallBack"), 2);
}

} // namespace
