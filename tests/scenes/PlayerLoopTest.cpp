// The player's loop over the real scenes, through their real buttons: menu, Play, a run, and
// back to the menu by every route a player has (pause then MENU, game over then MENU, the
// revive offer left to run out), with restarts from play and from the pause panel in between.
// Every visit must find the scene as whole as the first time, and nothing of a left run (its
// pause, its time scale) may reach the scene after it.

#include <string>

#include <gtest/gtest.h>

#include "flow/GameControll.h"
#include "meta/ShopMenu.h"
#include "persistence/ProtectedPrefs.h"
#include "platform/Animation.h"
#include "platform/ClockFixed.h"
#include "platform/GameObject.h"
#include "platform/LocalDate.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "platform/UiSystem.h"
#include "runner/AnimationManager.h"
#include "runner/Controller.h"
#include "scenes/MainScene.h"
#include "scenes/MenuScene.h"
#include "scenes/Scenes.h"
#include "support/GameFixture.h"

using namespace engine;

namespace {

constexpr int kMaxLoadFrames = 120;

class PlayerLoopTest : public testing_support::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        ProtectedPrefs::SetDeviceId("player-loop-test-device");
        LocalDate::SetLocaleOverride("en_US");
        Clock::SetCurrent(&clock);
        scenes::RegisterScenes(scenes);
        scenes.LoadNow(scenes::kMenuSceneIndex);
        menuObjects_ = scene().objectCount();
    }
    void TearDown() override {
        GameFixture::TearDown();
        ProtectedPrefs::ResetDeviceId();
        LocalDate::SetLocaleOverride(std::nullopt);
        Clock::SetCurrent(nullptr);
    }

    Scene& scene() const { return *scenes.activeScene(); }

    /// Presses the shown button bound to `operation`, as a tap on it would.
    void Press(const char* operation) {
        ASSERT_TRUE(UiSystem::PressByName(scene(), operation))
            << "no pressable \"" << operation << "\" button in scene " << scene().name();
    }

    /// Steps until scene `name` is the active one; fails after a generous number of frames.
    void StepUntilScene(const std::string& name) {
        for (int i = 0; i < kMaxLoadFrames && scene().name() != name; ++i)
            Step();
        ASSERT_EQ(scene().name(), name) << "the scene did not load";
    }

    /// The menu as the first visit had it, running on game time.
    void ExpectWholeMenu(const char* route) {
        SCOPED_TRACE(route);
        EXPECT_EQ(scene().objectCount(), menuObjects_);
        EXPECT_TRUE(scenes::CheckMenuScene(scene()).empty());
        auto* shop = scene().FindObjectOfType<ShopMenu>();
        ASSERT_NE(shop, nullptr);
        EXPECT_EQ(shop->skins.size(), static_cast<std::size_t>(ShopMenu::kCharacterCount));
        EXPECT_EQ(Time::timeScale(), 1.0f);
        EXPECT_FALSE(GameControll::pause);
        const double before = Time::time();
        Step(30);
        EXPECT_GT(Time::time(), before + 0.4) << "game time stands still in the menu";
        auto* character = scene().FindObjectOfType<AnimationManager>();
        ASSERT_NE(character, nullptr);
        EXPECT_TRUE(character->gameObject().GetComponent<Animation>()->enabled())
            << "the menu character is frozen";
    }

    /// A run that has just begun from its first frame: nothing of the run before it.
    void ExpectFreshRun(const char* route) {
        SCOPED_TRACE(route);
        EXPECT_TRUE(scenes::CheckMainScene(scene()).empty());
        Step(30);
        EXPECT_FALSE(Controller::iDie);
        EXPECT_FALSE(GameControll::pause);
        EXPECT_EQ(Time::timeScale(), 1.0f);
        EXPECT_EQ(GameControll::coin, 0);
        EXPECT_GT(Controller::Distance, 0.0f);
        EXPECT_LT(Controller::Distance, 1.0f) << "the distance of an earlier run was carried on";
        EXPECT_EQ(Controller::speed, 2.9f);
    }

    void PlayFromMenu() {
        Press("Play");
        StepUntilScene(scenes::kMainSceneName);
        ExpectFreshRun("Play");
    }

    /// Steps with no input until the runner dies; fails if it does not within a minute.
    void RunUntilDead() {
        for (int i = 0; i < 60 * 60 && !Controller::iDie; ++i)
            Step();
        ASSERT_TRUE(Controller::iDie) << "the runner never met an obstacle";
    }

    /// Steps until the button bound to `operation` can be pressed.
    void StepUntilPressable(const char* operation, int maxFrames) {
        for (int i = 0; i < maxFrames; ++i) {
            if (UiSystem::FindPressable(scene(), operation)) return;
            Step();
        }
        FAIL() << "\"" << operation << "\" never became pressable";
    }

    ClockFixed clock{*ClockFixed::At(2026, 12, 22, 10, 30)};
    std::size_t menuObjects_ = 0;
};

TEST_F(PlayerLoopTest, MenuAndRunAgainAndAgainByEveryRoute) {
    ExpectWholeMenu("first start");

    // 1. Pause, then MENU.
    PlayFromMenu();
    Press("isPause");
    Step(20);
    Press("isMainMenu");
    StepUntilScene(scenes::kMenuSceneName);
    ExpectWholeMenu("pause, MENU");

    if (HasFatalFailure()) return;

    // 2. Restart during play and from the pause panel, then pause and MENU.
    PlayFromMenu();
    Press("isPause");
    Step(5);
    Press("isRestart");
    StepUntilScene(scenes::kMainSceneName);
    Step();
    ExpectFreshRun("restart while paused");
    Press("isPause");
    Step(5);
    Press("isContinue");
    Step(5);
    Press("isPause");
    Press("isRestart");
    Step();
    ExpectFreshRun("continue, pause, restart");
    Press("isPause");
    Press("isMainMenu");
    StepUntilScene(scenes::kMenuSceneName);
    ExpectWholeMenu("restart, pause, MENU");

    if (HasFatalFailure()) return;

    // 3. Game over without a life, then MENU.
    ProtectedPrefs::SetInt("Potatos", 0);
    PlayFromMenu();
    RunUntilDead();
    StepUntilPressable("isMainMenu", 60 * 10);
    Press("isMainMenu");
    StepUntilScene(scenes::kMenuSceneName);
    ExpectWholeMenu("game over, MENU");

    if (HasFatalFailure()) return;

    // 4. A death with a life saved: revive, die again with none left, game over, RESTART,
    // then pause and MENU.
    ProtectedPrefs::SetInt("Potatos", 1);
    PlayFromMenu();
    RunUntilDead();
    StepUntilPressable("SaveLife", 60 * 2);
    Press("SaveLife");
    Step(10);
    EXPECT_FALSE(Controller::iDie);
    EXPECT_TRUE(GameControll::SaveMe);
    RunUntilDead();
    StepUntilPressable("isRestart", 60 * 10);
    Press("isRestart");
    Step();
    ExpectFreshRun("game over, RESTART");
    Press("isPause");
    Press("isMainMenu");
    StepUntilScene(scenes::kMenuSceneName);
    ExpectWholeMenu("revive, game over, restart, pause, MENU");

    if (HasFatalFailure()) return;

    // 5. The revive offer left to run out, then game over and MENU.
    ProtectedPrefs::SetInt("Potatos", 1);
    PlayFromMenu();
    RunUntilDead();
    StepUntilPressable("isMainMenu", 60 * 10);
    Press("isMainMenu");
    StepUntilScene(scenes::kMenuSceneName);
    ExpectWholeMenu("revive offer run out, MENU");
    EXPECT_EQ(ProtectedPrefs::GetInt("Potatos"), 1) << "an unanswered offer spent the life";

    if (HasFatalFailure()) return;

    // And once more into a run, which must be as fresh as the first.
    PlayFromMenu();
}

} // namespace
