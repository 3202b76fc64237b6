// The run controller: HUD texts, the new-best blink, pause, the revive offer, the game-over
// sequence with its stars, banked coins and best score.

#include "flow/GameControll.h"
#include "persistence/ProtectedPrefs.h"
#include "pickups/itemAbsorb.h"
#include "platform/MemorySettingsStore.h"
#include "platform/UiImage.h"
#include "platform/UiText.h"
#include "runner/Controller.h"
#include "support/GameFixture.h"

using namespace engine;

namespace {

// Builds a small run scene in code and drives the controller by setting the static run state
// (Distance, iDie, coin), stepping frames and then reading labels, panels and saved values. A test
// that needs a saved value in place from the controller's first frame writes it before Build; run
// state is set after Build.
class GameControllTest : public testing_support::GameFixture {
protected:
    // The loader captures this, so every time it runs it points gc and button at the objects of
    // the scene just made. The closing Step gives the controller its first frame before a test
    // touches it.
    void Build() {
        scenes.Register(1, "main", {[this](Scene& s) {
                            GameObject& hud = s.CreateObject("HUD");
                            gc = &hud.AddComponent<GameControll>();
                            auto label = [&](const char* name) {
                                return &s.CreateObject(name, &hud.transform()).AddComponent<UiText>();
                            };
                            gc->coine = label("coins");
                            gc->distance = label("distance");
                            gc->potatoCount = label("lives");
                            gc->goCoin = label("goCoin");
                            gc->goScore = label("goScore");
                            gc->goBScore = label("goBScore");
                            gc->MainMenuPanel = &s.CreateObject("MainMenuPanel", &hud.transform());
                            gc->GameOverPanel = &s.CreateObject("GameOverPanel", &hud.transform());
                            // Hidden at the start, so a test that later finds the panel active
                            // knows the controller opened it.
                            gc->GameOverPanel->SetActive(false);
                            gc->powerPanel = &s.CreateObject("powerPanel", &hud.transform());
                            gc->SaveLifePanel = &s.CreateObject("SaveLifePanel", &hud.transform());
                            gc->SaveLifePanel->SetActive(false);
                            gc->saveButton = &s.CreateObject("saveButton", &gc->SaveLifePanel->transform());
                            button = &gc->saveButton->AddComponent<UiImage>();
                            for (auto& star : gc->starsRate) star = &s.CreateObject("star", &gc->GameOverPanel->transform());
                        }});
        scenes.LoadNow(1);
        Step(1);
    }
    void RunTo(float distance) {
        Controller::Distance = distance;
        Step(1);
    }

    // Both point into the loaded scene, which owns the objects; they are null until Build has run.
    GameControll* gc = nullptr;
    UiImage* button = nullptr;
};

TEST_F(GameControllTest, DistanceLabelIsTenTimesTheWholeDistanceWithAtLeastEightDigits) {
    Build();
    // The distance is rounded to a whole number before the factor of ten: 12.4 gives 12 and 120,
    // while 12.5 goes up to 13 and 130. Eight digits is a minimum, so 1e7 shows all nine.
    const std::pair<float, const char*> rows[] = {
        {0, "00000000"}, {12.4f, "00000120"}, {12.5f, "00000130"}, {1234567.0f, "12345670"}, {1e7f, "100000000"}};
    for (auto [d, text] : rows) {
        RunTo(d);
        EXPECT_EQ(gc->distance->text, text) << d;
    }
    GameControll::coin = 17;
    Step(1);
    EXPECT_EQ(gc->coine->text, "17");
}

TEST_F(GameControllTest, NewBestBlinksRedAndWhiteThenStaysYellowOnce) {
    ProtectedPrefs::SetFloat("HighScore", 80);
    Build();
    RunTo(70); // past 50 but not past the best: no blink
    Step(100);
    EXPECT_EQ(gc->distance->color, glm::vec4(1, 1, 1, 1));
    Controller::Distance = 81;
    std::vector<glm::vec4> seen;
    for (int i = 0; i < 12; ++i) {
        // Stepped one frame at a time to record the colour after each. Quarter seconds are exact
        // in binary, so the timer lands exactly on 1.0 and 1.5, where the previous colour has to
        // stay.
        loop.Step(0.25f);
        seen.push_back(gc->distance->color);
    }
    const glm::vec4 red(1, 0, 0, 1), white(1, 1, 1, 1), yellow(1, 0.92f, 0.016f, 1);
    // cc after each frame: 0.25 0.5 0.75 1.0(unchanged) 1.25 1.5(unchanged) 1.75 2.0 2.25 2.5 2.75 ...
    const glm::vec4 expected[] = {red, red, red, red, white, white, red, red, white, white, yellow, yellow};
    for (int i = 0; i < 12; ++i) EXPECT_EQ(seen[static_cast<std::size_t>(i)], expected[i]) << "frame " << i;
}

TEST_F(GameControllTest, PauseStopsGameTimeAndContinueRestartsIt) {
    Build();
    gc->isPause();
    EXPECT_TRUE(GameControll::pause);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_EQ(log.Count("ADShowNative"), 1);
    gc->isContinue();
    EXPECT_FALSE(GameControll::pause);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    gc->isPause();
    gc->isRestart(); // restart while paused: the new run's first frame clears the pause
    // Frames still run while the time scale is 0, which is what lets the restarted run lift the
    // pause.
    Step(2);
    EXPECT_FALSE(GameControll::pause);
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(GameControllTest, DeathWithoutLivesEndsTheRunInTheSameFrameWithStars) {
    struct Row {
        float distance;
        int stars;
    };
    // The limits are exclusive: exactly 10 earns no star and 10.01 earns one, exactly 100 still
    // earns two and 100.01 three.
    const Row rows[] = {{10, 0}, {10.01f, 1}, {50, 1}, {100, 2}, {100.01f, 3}};
    for (const Row& r : rows) {
        // Static state and the store outlive a scene. With iDie still true from the previous row,
        // the run would be over in Build's own frame, before this row's distance and coins are
        // set.
        store.DeleteAll();
        ProtectedPrefs::SetInt("Coins", 1000);
        Controller::ResetStatics();
        Build();
        GameControll::coin = 25;
        Controller::Distance = r.distance;
        Controller::iDie = true;
        Step(1);
        EXPECT_TRUE(gc->GameOverPanel->activeSelf());
        EXPECT_FALSE(gc->powerPanel->activeSelf());
        EXPECT_FALSE(gc->MainMenuPanel->activeSelf());
        int shown = 0;
        for (auto* s : gc->starsRate) shown += s->activeSelf() ? 1 : 0;
        EXPECT_EQ(shown, r.stars) << r.distance;
        EXPECT_EQ(ProtectedPrefs::GetInt("Coins"), 1025);
        // iDie stays true through these frames; banking on each of them would add another 25 every
        // time.
        Step(5);
        EXPECT_EQ(ProtectedPrefs::GetInt("Coins"), 1025) << "banked once only";
        // The store was emptied for this row, so any distance is a new best. It is saved as run,
        // without the label's factor of ten.
        EXPECT_FLOAT_EQ(ProtectedPrefs::GetFloat("HighScore"), r.distance);
    }
}

TEST_F(GameControllTest, BestScoreIsKeptWhenNotBeatenAndLabelsShowIt) {
    ProtectedPrefs::SetFloat("HighScore", 500);
    Build();
    Controller::Distance = 123.4f;
    Controller::iDie = true;
    Step(1);
    EXPECT_EQ(ProtectedPrefs::GetFloat("HighScore"), 500.0f);
    // 123.4 rounds to 123 and shows as 1230, without the leading zeros of the running distance
    // label.
    EXPECT_EQ(gc->goScore->text, "1230");
    EXPECT_EQ(gc->goBScore->text, "5000");
}

TEST_F(GameControllTest, CoinsWrittenDuringTheRunAreNotLostWhenTheRunIsBanked) {
    ProtectedPrefs::SetInt("Coins", 100);
    Build();
    ProtectedPrefs::SetInt("Coins", 400); // a reward paid while the run goes on
    GameControll::coin = 5;
    Controller::iDie = true;
    Step(1);
    // 400 + 5: the total is read when the run is banked. A total remembered from the start of the
    // run would give 105 and lose the reward.
    EXPECT_EQ(ProtectedPrefs::GetInt("Coins"), 405);
}

// Regression: banking added in 32 bits and wrapped to a negative total near the maximum.
TEST_F(GameControllTest, BankingTheRunHoldsTheTotalAtTheLargest32BitValue) {
    ProtectedPrefs::SetInt("Coins", 2147483000);
    Build();
    GameControll::coin = 1000;
    Controller::iDie = true;
    Step(1);
    // The plain sum, 2147484000, is 353 past the maximum.
    EXPECT_EQ(ProtectedPrefs::GetInt("Coins"), 2147483647);
}

TEST_F(GameControllTest, DeathWithALifeOffersAReviveForTwoSecondsThenEnds) {
    ProtectedPrefs::SetInt("Potatos", 1);
    Build();
    Controller::iDie = true;
    Step(1);
    EXPECT_FALSE(gc->SaveLifePanel->activeSelf()); // the offer shows from the next frame
    EXPECT_FALSE(gc->GameOverPanel->activeSelf());
    Step(2, 0.25f);
    EXPECT_TRUE(gc->SaveLifePanel->activeSelf());
    // Half a second of the two has gone, so 1 - 0.5 / 2 of the button is left.
    EXPECT_FLOAT_EQ(button->fillAmount(), 0.75f);
    // Brings the offer to 1.75 seconds, the last step before it runs out.
    Step(5, 0.25f);
    EXPECT_FALSE(gc->GameOverPanel->activeSelf());
    Step(1, 0.25f); // two seconds
    EXPECT_FALSE(gc->SaveLifePanel->activeSelf());
    EXPECT_TRUE(gc->GameOverPanel->activeSelf());
    EXPECT_TRUE(GameControll::loadS);
    EXPECT_EQ(button->fillAmount(), 1.0f);
    int natives = log.Count("ADShowNative");
    Step(10);
    EXPECT_EQ(log.Count("ADShowNative"), natives) << "the game-over sequence runs once";
    // An offer that runs out costs no life.
    EXPECT_EQ(ProtectedPrefs::GetInt("Potatos"), 1);
}

TEST_F(GameControllTest, SaveLifeSpendsALifeAndRaisesTheShield) {
    ProtectedPrefs::SetInt("Potatos", 2);
    Build();
    EXPECT_EQ(gc->potatoCount->text, "2");
    Controller::iDie = true;
    // One frame to notice the death, a second to show the offer that SaveLife answers.
    Step(2);
    gc->SaveLife();
    EXPECT_EQ(ProtectedPrefs::GetInt("Potatos"), 1);
    EXPECT_EQ(gc->potatoCount->text, "1");
    EXPECT_FALSE(Controller::iDie);
    EXPECT_TRUE(GameControll::SaveMe);
    EXPECT_TRUE(gc->MainMenuPanel->activeSelf());
    EXPECT_FALSE(gc->SaveLifePanel->activeSelf());
    // A later death offers again while a life remains.
    GameControll::SaveMe = false;
    // One of the two lives is left after the first revive, so this death must lead to an offer and
    // not straight to game over.
    Controller::iDie = true;
    Step(2);
    EXPECT_TRUE(gc->SaveLifePanel->activeSelf());
    gc->Fuhuo();
    EXPECT_EQ(log.Count("ADShowAward:fuhuo"), 1);
}

} // namespace
