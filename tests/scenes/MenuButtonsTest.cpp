// The menu's buttons the other menu tests leave unpressed do what their names say: each store
// button buys its own upgrade and nothing else, and the quit panel's buttons quit or go back.

#include <map>
#include <string>

#include <gtest/gtest.h>

#include "flow/Menu.h"
#include "persistence/ProtectedPrefs.h"
#include "platform/ClockFixed.h"
#include "platform/GameObject.h"
#include "platform/SceneManager.h"
#include "platform/UiSystem.h"
#include "scenes/MenuScene.h"
#include "scenes/Scenes.h"
#include "support/GameFixture.h"
#include "world/CameraShake.h"

using namespace engine;

namespace {

// Loads the menu on a fixed clock, presses buttons by operation name and judges them by the saved
// counters, the visible panels and the quit flag. LoadMenu has to run before Press, which acts on
// whichever scene is active. The quit flag, device id, clock and camera-shake statics are
// process-wide, so they are set or cleared on the way in and cleared again on the way out.
class MenuButtonsTest : public testing_support::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        CameraShake::ResetStatics();
        ProtectedPrefs::SetDeviceId("menu-buttons-test-device");
        Clock::SetCurrent(&clock);
        Application::ResetQuit();
    }
    void TearDown() override {
        Application::ResetQuit();
        GameFixture::TearDown();
        CameraShake::ResetStatics();
        ProtectedPrefs::ResetDeviceId();
        // The clock was registered by address and is a member of this fixture, so it is withdrawn
        // before the fixture is destroyed.
        Clock::SetCurrent(nullptr);
    }
    Scene& LoadMenu() {
        scenes::RegisterScenes(scenes);
        scenes.LoadNow(scenes::kMenuSceneIndex);
        // The first frame pays the daily gift, so running it here keeps those coins out of the
        // balances a test sets later.
        Step(2);
        return *scenes.activeScene();
    }
    void Press(const char* operation) {
        ASSERT_TRUE(UiSystem::PressByName(*scenes.activeScene(), operation)) << operation;
        Step(1);
    }
    static bool Shown(Scene& s, const char* name) {
        GameObject* o = s.FindByName(name);
        return o && o->activeInHierarchy();
    }

    ClockFixed clock{*ClockFixed::At(2026, 12, 22, 10, 30)};
};

TEST_F(MenuButtonsTest, EachStoreButtonBuysItsOwnUpgrade) {
    LoadMenu();
    // What each store button buys; a button bound to another's operation raises the wrong row.
    const std::map<std::string, std::string> buys = {
        {"LifesBuy", "Potatos"}, {"MagnetUp", "m_LvL"}, {"ShousUp", "b_LvL"},
        {"KoverUp", "k_LvL"},    {"DoubleUp", "d_LvL"},
    };
    Press("Shop");
    for (const auto& [operation, bought] : buys) {
        // The balance is refilled for each button, so the cost check below always starts from
        // 100000.
        ProtectedPrefs::SetInt("Coins", 100000);
        // All five counters are recorded before the press. If "MagnetUp" raised b_LvL, both rows
        // would fail: m_LvL would miss its +1 and b_LvL would have one it should not.
        std::map<std::string, int> before;
        for (const auto& [op, key] : buys)
            before[key] = ProtectedPrefs::GetInt(key);
        Press(operation.c_str());
        for (const auto& [op, key] : buys)
            EXPECT_EQ(ProtectedPrefs::GetInt(key), before[key] + (key == bought ? 1 : 0))
                << operation << " changed " << key;
        EXPECT_LT(ProtectedPrefs::GetInt("Coins"), 100000) << operation << " cost nothing";
    }
}

TEST_F(MenuButtonsTest, QuitPanelQuitsOrGoesBack) {
    Scene& s = LoadMenu();
    Menu* menu = s.FindObjectOfType<Menu>();
    ASSERT_NE(menu, nullptr);
    // The panels are put straight into the state with the quit question up, so "QuitOff" has to
    // change both of them.
    menu->mainPanel->SetActive(false);
    menu->quitPanel->SetActive(true);
    Press("QuitOff");
    EXPECT_FALSE(Shown(s, "QuitPanel"));
    EXPECT_TRUE(Shown(s, "MainPanel"));
    // Checked before "Quit" is pressed, so the request seen afterwards can only come from that
    // press.
    EXPECT_FALSE(Application::quitRequested());
    Press("Quit");
    EXPECT_TRUE(Application::quitRequested());
}

} // namespace
