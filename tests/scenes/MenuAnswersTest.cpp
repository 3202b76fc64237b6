// The menu answers what a press did: the coin balance on its screens follows the saved total,
// a purchase refused for want of coins says so beside its button, a full upgrade reads as full
// and its press says so, the host's pages say they are not available without a host, and the
// character comes back from the character store facing the camera.

#include <algorithm>
#include <string>

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include "flow/Menu.h"
#include "meta/CoinTotal.h"
#include "meta/ShopMenu.h"
#include "persistence/ProtectedPrefs.h"
#include "platform/ClockFixed.h"
#include "platform/DevHostActivity.h"
#include "platform/GameObject.h"
#include "platform/HostActivity.h"
#include "platform/LocalDate.h"
#include "platform/UiImage.h"
#include "platform/UiRect.h"
#include "platform/UiSystem.h"
#include "platform/UiText.h"
#include "scenes/MenuNotice.h"
#include "scenes/MenuScene.h"
#include "scenes/Scenes.h"
#include "support/GameFixture.h"

using namespace engine;

namespace {

class MenuAnswersTest : public testing_support::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        ProtectedPrefs::SetDeviceId("menu-answers-test-device");
        LocalDate::SetLocaleOverride("en_US");
        Clock::SetCurrent(&clock);
    }
    void TearDown() override {
        HostActivity::SetCurrent(nullptr);
        GameFixture::TearDown();
        ProtectedPrefs::ResetDeviceId();
        LocalDate::SetLocaleOverride(std::nullopt);
        Clock::SetCurrent(nullptr);
    }
    // The menu after its first frame (which pays the first daily gift), then `coins` saved.
    Scene& MenuWith(std::int32_t coins) {
        scenes::RegisterScenes(scenes);
        scenes.LoadNow(scenes::kMenuSceneIndex);
        Step();
        ProtectedPrefs::SetInt("Coins", coins);
        return *scenes.activeScene();
    }
    void Press(const char* operation) {
        ASSERT_TRUE(UiSystem::PressByName(*scenes.activeScene(), operation)) << operation;
    }
    Scene& scene() { return *scenes.activeScene(); }
    bool Shown(const char* name) {
        GameObject* o = scene().FindByName(name);
        return o && o->activeInHierarchy();
    }
    std::string Text(const char* name) {
        GameObject* o = scene().FindByName(name);
        const UiText* t = o ? o->GetComponent<UiText>() : nullptr;
        return t ? t->text : "<no label " + std::string(name) + ">";
    }
    // The message on screen beside a pressed button, or "" when none is up.
    std::string Said() {
        for (const char* panel : {"Notice", "ADPlane"}) {
            if (Shown(panel)) return scene().FindByName(panel)->GetComponent<scenes::MenuNotice>()->message();
        }
        return "";
    }

    // The message's panel lies next to the button `name`, on the canvas and off the button.
    void ExpectBeside(const char* name) {
        GameObject* button = scene().FindByName(name);
        GameObject* panel = nullptr;
        for (const char* p : {"Notice", "ADPlane"}) {
            if (Shown(p)) panel = scene().FindByName(p);
        }
        ASSERT_NE(button, nullptr) << name;
        ASSERT_NE(panel, nullptr) << "no message up";
        const Rect b = button->GetComponent<UiRect>()->ComputeRect();
        const Rect n = panel->GetComponent<UiRect>()->ComputeRect();
        const float gapX = std::max(n.x - b.max().x, b.x - n.max().x);
        const float gapY = std::max(n.y - b.max().y, b.y - n.max().y);
        EXPECT_LE(std::max(gapX, gapY), scenes::MenuNotice::kGap + 0.5f) << name << ": too far";
        EXPECT_GE(std::max(gapX, gapY), 0.0f) << name << ": over the button";
        EXPECT_GE(n.x, 0.0f);
        EXPECT_LE(n.max().x, kUiReferenceSize.x);
    }

    ClockFixed clock{*ClockFixed::At(2026, 12, 22, 10, 30)};
};

TEST_F(MenuAnswersTest, TheBalanceOnEveryScreenFollowsTheSavedTotal) {
    MenuWith(1234);
    Step();
    EXPECT_EQ(Text("MenuBalanceAmount"), "1234");
    // A reward paid while the menu is up shows in the next frame.
    CoinTotal::Add(150);
    Step();
    EXPECT_EQ(Text("MenuBalanceAmount"), "1384");
    Press("isMenuOn");
    Step();
    EXPECT_EQ(Text("ShopBalanceAmount"), "1384");
    Press("isMenuOff");
    Press("Shop");
    ProtectedPrefs::SetInt("Potatos", 3);
    Step();
    EXPECT_EQ(Text("CoinsLabel"), "1384");
    EXPECT_EQ(Text("LivesOwned"), "Owned: 3");
    ProtectedPrefs::SetInt("Coins", 1600);
    Press("LifesBuy");
    Step();
    EXPECT_EQ(Text("LivesOwned"), "Owned: 4");
    EXPECT_EQ(Text("CoinsLabel"), "100");
}

TEST_F(MenuAnswersTest, APurchaseRefusedForWantOfCoinsSaysSoAndTakesNothing) {
    struct Case {
        const char* open; // the window the buy button is in
        const char* browse;
        const char* buy;
        const char* button; // the object pressed
        std::int32_t coins; // one short of the price
    };
    const Case cases[] = {
        {"Shop", nullptr, "LifesBuy", "LifeBuyButton", Menu::kLifePrice - 1},
        {"Shop", nullptr, "MagnetUp", "MagnetUpButton", 999},
        {"Shop", nullptr, "DoubleUp", "DoubleUpButton", 999},
        {"isMenuOn", "rRow", "BuyButton", "BuyButton", 9999},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.buy);
        MenuWith(c.coins);
        Press(c.open);
        Step();
        if (c.browse) {
            Press(c.browse);
            Step();
        }
        EXPECT_EQ(Said(), "");
        Press(c.buy);
        Step();
        EXPECT_EQ(Said(), "Not enough coins");
        EXPECT_EQ(ProtectedPrefs::GetInt("Coins"), c.coins);
        ExpectBeside(c.button);
        // The message goes by itself.
        Step(static_cast<int>(scenes::MenuNotice::kShownSeconds * 60.0f) + 2);
        EXPECT_EQ(Said(), "");

        // With the price saved the same press buys and says nothing.
        ProtectedPrefs::SetInt("Coins", c.coins + 1);
        Press(c.buy);
        Step();
        EXPECT_EQ(Said(), "");
        EXPECT_EQ(ProtectedPrefs::GetInt("Coins"), 0);
    }
}

TEST_F(MenuAnswersTest, AnExpensiveCharacterIsBoughtOnlyOnceTheQuestionIsAnswered) {
    MenuWith(150000);
    Press("isMenuOn");
    Step();
    for (int i = 0; i < 7; ++i)
        Press("rRow"); // character 8, 100 000
    Step();
    Press("BuyButton");
    Step();
    EXPECT_TRUE(Shown("BuyConfirm"));
    EXPECT_EQ(Text("BuyConfirmText"), "Buy this character for 100 000 coins?");
    EXPECT_EQ(ProtectedPrefs::GetInt("Character8"), 0);
    Press("BuyCancel");
    Step();
    EXPECT_FALSE(Shown("BuyConfirm"));
    EXPECT_EQ(ProtectedPrefs::GetInt("Coins"), 150000);

    Press("BuyButton");
    Press("BuyConfirm");
    Step();
    EXPECT_EQ(ProtectedPrefs::GetInt("Character8"), 1);
    EXPECT_EQ(ProtectedPrefs::GetInt("Coins"), 50000);

    // Answered yes without the coins: refused beside the buy button.
    Press("rRow"); // character 9, 115 000
    Step();
    Press("BuyButton");
    Press("BuyConfirm");
    Step();
    EXPECT_EQ(Said(), "Not enough coins");
    EXPECT_EQ(ProtectedPrefs::GetInt("Character9"), 0);
}

TEST_F(MenuAnswersTest, AFullUpgradeReadsAsFullAndItsPressSaysSo) {
    ProtectedPrefs::SetInt("m_LvL", Menu::kMaxLevel);
    ProtectedPrefs::SetInt("b_LvL", Menu::kMaxLevel - 1);
    MenuWith(50000);
    Press("Shop");
    Step();
    EXPECT_TRUE(Shown("MagnetMax"));
    EXPECT_EQ(Text("MagnetPrice"), "Full!");
    EXPECT_FALSE(Shown("BootsMax"));
    EXPECT_EQ(Text("BootsPrice"), "9000");
    const glm::vec4 full = scene().FindByName("MagnetUpButton")->GetComponent<UiImage>()->color;
    const glm::vec4 open = scene().FindByName("BootsUpButton")->GetComponent<UiImage>()->color;
    EXPECT_NE(full, open);

    Press("MagnetUp");
    Step();
    EXPECT_EQ(Said(), "Already at MAX");
    EXPECT_EQ(ProtectedPrefs::GetInt("Coins"), 50000);
    // The last level of the boots fills their bar, and it reads full from then on.
    Press("ShousUp");
    Step();
    EXPECT_EQ(ProtectedPrefs::GetInt("b_LvL"), Menu::kMaxLevel);
    EXPECT_TRUE(Shown("BootsMax"));
    EXPECT_EQ(scene().FindByName("BootsUpButton")->GetComponent<UiImage>()->color, full);
}

TEST_F(MenuAnswersTest, TheHostsPagesSayTheyAreNotAvailableWithoutAHost) {
    for (const char* operation : {"GetCoins", "ShowMore", "ShowYS"}) {
        SCOPED_TRACE(operation);
        HostActivity::SetCurrent(nullptr);
        MenuWith(0);
        Press(operation);
        Step();
        EXPECT_EQ(Said(), "Not available here");

        // With a host the call goes there and nothing is said.
        DevHostActivity host;
        HostActivity::SetCurrent(&host);
        MenuWith(0);
        Press(operation);
        Step();
        EXPECT_EQ(Said(), "");
        ASSERT_FALSE(host.calls().empty());
        HostActivity::SetCurrent(nullptr);
    }
}

TEST_F(MenuAnswersTest, TheCharacterFacesTheCameraAgainAfterTheCharacterStore) {
    MenuWith(0);
    ShopMenu* shop = scene().FindObjectOfType<ShopMenu>();
    ASSERT_NE(shop, nullptr);
    Transform& model = shop->PlayerMesh->transform();
    const glm::quat facing = model.localRotation();
    Press("isMenuOn");
    Step();
    // The player spins the turntable while browsing.
    model.Rotate(glm::vec3(0.0f, 1.0f, 0.0f), 123.0f, Space::Self);
    Step();
    Press("isMenuOff");
    Step();
    EXPECT_NEAR(std::abs(glm::dot(model.localRotation(), facing)), 1.0f, 1e-6f);
}

} // namespace
