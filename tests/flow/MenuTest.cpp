// The main menu: the saved sound setting and the two sound buttons, the life purchase, the store
// window's coin label, the back key, Play loading the run scene behind the progress bar, and the
// power-up upgrade shop.

#include <memory>
#include <optional>
#include <string>

#include "flow/Menu.h"
#include "persistence/ProtectedPrefs.h"
#include "platform/Audio.h"
#include "platform/GameObject.h"
#include "platform/LocalDate.h"
#include "platform/UiImage.h"
#include "platform/UiText.h"
#include "support/GameFixture.h"

using namespace engine;

namespace {

// Runs a Menu inside small scenes built in code and checks what it leaves in the saved data, on
// its widgets and in the log. A test usually saves some values, calls Build to load the scene,
// calls Step for the menu's first frame, and then presses buttons by calling Menu methods
// directly. The saved data is shared by test and menu, so a test can write it between presses to
// act as another writer. Build points menu_ and music_ at the newest scene's objects, so a test
// that builds in a loop must take them afresh each time.
class MenuTest : public testing_support::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // The device id and the locale override are static settings that outlive the fixture
        // object, so TearDown has to undo both or they would carry over into later tests.
        ProtectedPrefs::SetDeviceId("menu-test-device");
        engine::LocalDate::SetLocaleOverride("zh_CN"); // the loading text is checked word for word
    }
    void TearDown() override {
        GameFixture::TearDown();
        ProtectedPrefs::ResetDeviceId();
        engine::LocalDate::SetLocaleOverride(std::nullopt);
    }

    /// Loads a menu scene with every widget the menu drives; runs no frame yet. The sound
    /// buttons start as the scene gives them: both shown.
    Menu& Build() {
        // The lambda has to run before LoadScene returns, because menu_ is dereferenced right
        // after the call.
        LoadScene(
            [this](Scene& s) {
                auto obj = [&](const char* name) { return &s.CreateObject(name); };
                auto text = [&](const char* name, const char* t) {
                    return &obj(name)->AddComponent<UiText>(t);
                };
                // Bars start at 0, so any other fill seen later was set by the menu or by the test
                // itself.
                auto bar = [&](const char* name) {
                    auto& image = obj(name)->AddComponent<UiImage>();
                    image.fillMethod = UiFillMethod::LeftToRight;
                    image.SetFillAmount(0.0f);
                    return &image;
                };
                // The component is attached first and its pointers are filled in afterwards, so
                // Menu must not need any of these widgets while it is being attached.
                Menu& m = obj("Menu")->AddComponent<Menu>();
                m.mainPanel = obj("MainPanel");
                m.quitPanel = obj("QuitPanel");
                m.achivementPanel = obj("AchivementPanel");
                m.storeWindow = obj("StoreWindow");
                m.characterStore = obj("CharacterStore");
                m.quitPanel->SetActive(false);
                m.achivementPanel->SetActive(false);
                m.storeWindow->SetActive(false);
                m.characterStore->SetActive(false);
                music_ = &obj("Music")->AddComponent<AudioSource>();
                m.bAudio = music_;
                // uMuteBtn is the button shown for a nonzero saved setting and muteBtn the one
                // shown for 0. Neither is hidden here, which lets a test tell whether the menu
                // touched them.
                m.uMuteBtn = obj("SoundOnButton");
                m.muteBtn = obj("SoundOffButton");
                m.coins = text("CoinsLabel", "");
                m.playButton = obj("PlayButton");
                m.backgroundBar = obj("LoadingBar");
                m.lineBar = bar("LoadingFill");
                m.progressText = text("LoadingText", "");
                m.magnetP = bar("MagnetBar");
                m.ShouseP = bar("BootsBar");
                m.KoverP = bar("FlightBar");
                m.dcP = bar("DoubleBar");
                m.tMagnit = text("MagnetPrice", "");
                m.tShouses = text("BootsPrice", "");
                m.tKover = text("FlightPrice", "");
                m.tdoublecoin = text("DoublePrice", "");
                m.ADPlane = obj("ADPlane");
                m.ADPlane->SetActive(false);
                menu_ = &m;
            },
            "menu");
        return *menu_;
    }
    /// Registers a run scene "main" of `steps` build steps, one object each.
    void RegisterRunScene(int steps) {
        std::vector<SceneManager::BuildStep> list;
        // The index is captured by value because the steps run after this loop has ended. With 4
        // steps, each one adds 25% to the load progress.
        for (int i = 0; i < steps; ++i)
            list.push_back([i](Scene& s) { s.CreateObject("RunPart" + std::to_string(i)); });
        scenes.Register(1, "main", std::move(list));
    }
    static int Coins() { return ProtectedPrefs::GetInt("Coins"); }

    Menu* menu_ = nullptr;
    AudioSource* music_ = nullptr;
};

// --- Sound setting.

TEST_F(MenuTest, FreshInstallStoresSoundOnAndLeavesTheButtonsAsTheSceneGaveThem) {
    Menu& m = Build();
    // Muted before the first frame, so the check below proves that the menu itself turns the music
    // back on.
    music_->SetMute(true);
    Step();
    EXPECT_TRUE(ProtectedPrefs::HasKey("Mute"));
    // The fallback -1 differs from both settings, so a missing key cannot pass for a stored one.
    EXPECT_EQ(ProtectedPrefs::GetInt("Mute", -1), 1);
    EXPECT_FALSE(music_->mute());
    EXPECT_TRUE(m.uMuteBtn->activeSelf());
    EXPECT_TRUE(m.muteBtn->activeSelf());
}

TEST_F(MenuTest, SavedSoundSettingPicksTheButtonShown) {
    // Only 0 means sound off. The rows 7 and -1 pin down that any other number counts as on, not
    // just 1.
    const struct {
        int saved;
        bool onButton;
    } cases[] = {{1, true}, {0, false}, {7, true}, {-1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.saved);
        ProtectedPrefs::SetInt("Mute", c.saved);
        // Each row needs a new menu, since the saved setting picks the buttons in the first frame.
        Menu& m = Build();
        Step();
        EXPECT_EQ(m.uMuteBtn->activeSelf(), c.onButton);
        EXPECT_EQ(m.muteBtn->activeSelf(), !c.onButton);
        EXPECT_EQ(ProtectedPrefs::GetInt("Mute", -9), c.saved); // the first frame does not rewrite it
    }
}

TEST_F(MenuTest, MuteAndUnmuteStoreTheSettingAndSwitchTheMusicButNotTheButtons) {
    ProtectedPrefs::SetInt("Mute", 1);
    Menu& m = Build();
    Step();
    // The first frame showed the on button for the saved 1. Mute and uMute change the stored value
    // and the music only, so the same button stays up through both calls.
    m.Mute();
    EXPECT_EQ(ProtectedPrefs::GetInt("Mute", -1), 0);
    EXPECT_TRUE(music_->mute());
    EXPECT_TRUE(m.uMuteBtn->activeSelf());
    EXPECT_FALSE(m.muteBtn->activeSelf());
    m.uMute();
    EXPECT_EQ(ProtectedPrefs::GetInt("Mute", -1), 1);
    EXPECT_FALSE(music_->mute());
    EXPECT_TRUE(m.uMuteBtn->activeSelf());
    EXPECT_FALSE(m.muteBtn->activeSelf());
}

// --- Lives and the coin label.

TEST_F(MenuTest, LifeCostsExactly1500AndIsRefusedBelow) {
    Menu& m = Build();
    Step();
    // One coin short: the purchase must leave both numbers alone, not take the coins without
    // adding the life.
    ProtectedPrefs::SetInt("Coins", 1499);
    ProtectedPrefs::SetInt("Potatos", 2);
    m.LifesBuy();
    EXPECT_EQ(Coins(), 1499);
    EXPECT_EQ(ProtectedPrefs::GetInt("Potatos"), 2);
    ProtectedPrefs::SetInt("Coins", 1500);
    m.LifesBuy();
    EXPECT_EQ(Coins(), 0);
    EXPECT_EQ(ProtectedPrefs::GetInt("Potatos"), 3);
    // The total is now 0, so this third press is refused and the count stays at 3.
    m.LifesBuy();
    EXPECT_EQ(ProtectedPrefs::GetInt("Potatos"), 3);
}

TEST_F(MenuTest, PurchasesTakeThePriceFromTheTotalSavedAtThatMoment) {
    // Coins paid by someone else after the menu began (a reward, the daily gift) are kept.
    ProtectedPrefs::SetInt("Coins", 1500);
    Menu& m = Build();
    // Several frames give the menu time to see the old total of 1500. The purchase must still work
    // from the saved 4000, leaving 4000 - 1500 = 2500; later 2500 + 500 - 1000 gives 2000.
    Step(3);
    ProtectedPrefs::SetInt("Coins", ProtectedPrefs::GetInt("Coins") + 2500);
    m.LifesBuy();
    EXPECT_EQ(Coins(), 2500);
    ProtectedPrefs::SetInt("Coins", ProtectedPrefs::GetInt("Coins") + 500);
    m.MagnetUp();
    EXPECT_EQ(Coins(), 2000);
}

TEST_F(MenuTest, ALevelBoughtMeanwhileBySomeoneElseIsNotPaidForTwice) {
    // Another game on the same saved data buys the first magnet level after this menu showed 0.
    ProtectedPrefs::SetInt("Coins", 5000);
    Menu& m = Build();
    Step();
    ASSERT_EQ(m.magLevel, 0);
    ProtectedPrefs::SetInt("m_LvL", 1);
    // The menu still shows level 0 while 1 is saved. This press only brings the shown level up to
    // date: it takes no coins and does not open ADPlane as a refusal would.
    m.MagnetUp();
    EXPECT_EQ(ProtectedPrefs::GetInt("m_LvL"), 1);
    EXPECT_EQ(Coins(), 5000);
    EXPECT_FALSE(m.ADPlane->activeSelf());
    // The menu now shows the level bought elsewhere, and the next press buys the one after it.
    EXPECT_EQ(m.magLevel, 1);
    m.MagnetUp();
    EXPECT_EQ(ProtectedPrefs::GetInt("m_LvL"), 2);
    // Going from level 1 to 2 costs 3000, so 5000 becomes 2000.
    EXPECT_EQ(Coins(), 2000);
}

TEST_F(MenuTest, CoinLabelFollowsTheTotalOnlyWhileTheStoreIsOpenOrAfterShop) {
    ProtectedPrefs::SetInt("Coins", 4000);
    Menu& m = Build();
    Step();
    EXPECT_EQ(m.coins->text, "");
    // Shop writes the label at once, without waiting for a frame and although the store window is
    // closed.
    m.Shop();
    EXPECT_EQ(m.coins->text, "4000");
    // The saved total drops to 2500 here, but the label keeps its old text until a frame runs with
    // the window open.
    m.LifesBuy();
    Step();
    EXPECT_EQ(m.coins->text, "4000"); // store window closed
    m.storeWindow->SetActive(true);
    Step();
    EXPECT_EQ(m.coins->text, "2500");
    m.LifesBuy();
    Step();
    EXPECT_EQ(m.coins->text, "1000");
}

// --- Back key, quit.

TEST_F(MenuTest, HeldBackKeyKeepsTheQuitPanelUpAndNeverQuits) {
    Menu& m = Build();
    Step();
    // Opened so that the back key has something to close; Build leaves these windows hidden.
    m.storeWindow->SetActive(true);
    m.achivementPanel->SetActive(true);
    Input::state().keysHeld = {KeyCode::Escape};
    loop.SetInputSource(nullptr); // keep the held key from frame to frame
    Step();
    EXPECT_FALSE(m.mainPanel->activeSelf());
    EXPECT_TRUE(m.quitPanel->activeSelf());
    EXPECT_FALSE(m.storeWindow->activeSelf());
    EXPECT_FALSE(m.achivementPanel->activeSelf());
    EXPECT_FALSE(m.characterStore->activeSelf());
    m.characterStore->SetActive(true); // reopened while the key is still held
    // A second frame with the key down and the quit panel already up: the windows are closed
    // again, and the held key is not taken as a confirmation to quit.
    Step();
    EXPECT_FALSE(m.characterStore->activeSelf());
    EXPECT_FALSE(Application::quitRequested());
    m.Quit();
    EXPECT_TRUE(Application::quitRequested());
}

// --- Play.

TEST_F(MenuTest, PlayLoadsMainBehindTheBarWhileTheMenuKeepsRunning) {
    RegisterRunScene(4);
    Menu& m = Build();
    Step();
    EXPECT_FALSE(m.backgroundBar->activeSelf());
    EXPECT_TRUE(m.playButton->activeSelf());
    m.Play();
    // The first step runs at once.
    EXPECT_TRUE(m.loading());
    EXPECT_FALSE(m.playButton->activeSelf());
    EXPECT_TRUE(m.backgroundBar->activeSelf());
    EXPECT_EQ(m.progressText->text, "加载中 0%");
    m.Play(); // ignored while loading
    Step();   // end of frame: the first of four build steps
    ASSERT_NE(m.async, nullptr);
    EXPECT_FLOAT_EQ(m.async->progress, 0.25f);
    // The label trails the load by one frame. The menu shows the progress it finds during the
    // frame, and the next build step runs at the frame's end, so this frame shows 25% while the
    // load moves on to 50%.
    Step();
    EXPECT_EQ(m.progressText->text, "加载中 25%");
    EXPECT_FLOAT_EQ(m.lineBar->fillAmount(), 0.25f);
    // The menu still runs its frames: the back key is answered during the load.
    Input::state().keysHeld = {KeyCode::Escape};
    loop.SetInputSource(nullptr);
    Step();
    Input::state().keysHeld.clear();
    EXPECT_EQ(scenes.activeScene()->name(), "menu");
    EXPECT_TRUE(m.quitPanel->activeSelf());
    EXPECT_EQ(m.progressText->text, "加载中 50%");
    EXPECT_EQ(log.Count("Loading complete"), 0);
    Step(); // 75% shown, then the last step replaces the menu scene
    // The menu went away with its scene, so from here on the checks use the scene manager and the
    // log instead of m.
    EXPECT_EQ(scenes.activeScene()->name(), "main");
    EXPECT_NE(scenes.activeScene()->FindByName("RunPart3"), nullptr);
    EXPECT_EQ(log.Count("Loading complete"), 1);
}

TEST_F(MenuTest, PlayWithoutARunSceneGivesTheMenuBack) {
    Menu& m = Build();
    Step();
    // No scene named "main" is registered here. Play has to undo its own changes before it
    // returns, as the checks follow without a frame in between.
    m.Play();
    EXPECT_FALSE(m.loading());
    EXPECT_TRUE(m.playButton->activeSelf());
    EXPECT_FALSE(m.backgroundBar->activeSelf());
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);
    // Further frames make sure that no load was left pending.
    Step(3);
    EXPECT_EQ(scenes.activeScene()->name(), "menu");
}

// --- Upgrades.

struct Upgrade {
    const char* key;
    // Member pointers let one loop drive all four power-ups: for the first row (m.*u.buy)() calls
    // m.MagnetUp() and m.*u.level reads m.magLevel.
    void (Menu::*buy)();
    UiImage* Menu::*bar;
    UiText* Menu::*label;
    std::int32_t Menu::*level;
};
const Upgrade kUpgrades[] = {
    {"m_LvL", &Menu::MagnetUp, &Menu::magnetP, &Menu::tMagnit, &Menu::magLevel},
    {"b_LvL", &Menu::ShousUp, &Menu::ShouseP, &Menu::tShouses, &Menu::botLevel},
    {"k_LvL", &Menu::KoverUp, &Menu::KoverP, &Menu::tKover, &Menu::koverLevel},
    {"d_LvL", &Menu::DoubleUp, &Menu::dcP, &Menu::tdoublecoin, &Menu::dcLevel},
};

TEST_F(MenuTest, FreshUpgradeBarsAreEmptyAndOfferTheFirstLevelFor1000) {
    Menu& m = Build();
    Step();
    for (const Upgrade& u : kUpgrades) {
        SCOPED_TRACE(u.key);
        EXPECT_FLOAT_EQ((m.*u.bar)->fillAmount(), 0.0f);
        // The label gives the price of the next level, not the level owned.
        EXPECT_EQ((m.*u.label)->text, "1000");
        EXPECT_EQ(m.*u.level, 0);
    }
}

TEST_F(MenuTest, EachButtonBuysOneLevelOfItsOwnPowerUpAtTheTablePrice) {
    for (const Upgrade& u : kUpgrades) {
        SCOPED_TRACE(u.key);
        // Clears what the previous row bought; otherwise its level key would still exist and fail
        // the check on the other keys below.
        store.DeleteAll();
        Menu& m = Build();
        Step();
        ProtectedPrefs::SetInt("Coins", 1000);
        (m.*u.buy)();
        EXPECT_EQ(ProtectedPrefs::GetInt(u.key), 1);
        EXPECT_EQ(Coins(), 0);
        // One of five levels fills a fifth of the bar, and the label moves on to the second
        // level's price.
        EXPECT_FLOAT_EQ((m.*u.bar)->fillAmount(), 0.2f);
        EXPECT_EQ((m.*u.label)->text, "3000");
        EXPECT_FALSE(m.ADPlane->activeSelf());
        for (const Upgrade& other : kUpgrades) {
            // Rows are told apart by address, which works because both loops refer to elements of
            // the same array.
            if (&other != &u) {
                EXPECT_FALSE(ProtectedPrefs::HasKey(other.key)) << other.key;
            }
        }
    }
}

TEST_F(MenuTest, OnePressBuysOneLevelAndTheLadderCosts25000) {
    // Enough for four levels (1000 + 3000 + 5000 + 7000 = 16000), so a press that went on buying
    // while coins lasted would show up here.
    ProtectedPrefs::SetInt("Coins", 20000);
    Menu& m = Build();
    Step();
    m.MagnetUp();
    EXPECT_EQ(ProtectedPrefs::GetInt("m_LvL"), 1);
    EXPECT_EQ(Coins(), 19000);

    // Exactly the price of the four levels left: 3000 + 5000 + 7000 + 9000. The last purchase
    // therefore ends at 0 and also covers paying with the whole total.
    ProtectedPrefs::SetInt("Coins", 24000);
    const struct {
        int coinsAfter;
        float fill;
        const char* label;
    } ladder[] = {{21000, 0.4f, "5000"}, {16000, 0.6f, "7000"}, {9000, 0.8f, "9000"}, {0, 1.0f, "Full!"}};
    for (const auto& step : ladder) {
        m.MagnetUp();
        EXPECT_EQ(Coins(), step.coinsAfter);
        EXPECT_FLOAT_EQ(m.magnetP->fillAmount(), step.fill);
        EXPECT_EQ(m.tMagnit->text, step.label);
    }
    EXPECT_EQ(ProtectedPrefs::GetInt("m_LvL"), 5);
    EXPECT_FALSE(m.ADPlane->activeSelf());
}

TEST_F(MenuTest, RefusedBuyShowsADPlaneAndTakesNothing) {
    ProtectedPrefs::SetInt("b_LvL", 5);
    ProtectedPrefs::SetInt("k_LvL", 2);
    // Far more than any price, so the refusal below can only come from the full level.
    ProtectedPrefs::SetInt("Coins", 100000);
    Menu& m = Build();
    Step();
    EXPECT_FLOAT_EQ(m.ShouseP->fillAmount(), 1.0f);
    EXPECT_EQ(m.tShouses->text, "Full!");
    m.ShousUp();
    EXPECT_TRUE(m.ADPlane->activeSelf());
    EXPECT_EQ(Coins(), 100000);
    EXPECT_EQ(ProtectedPrefs::GetInt("b_LvL"), 5);

    // Hidden again so that the second refusal has to show it by itself.
    m.ADPlane->SetActive(false);
    ProtectedPrefs::SetInt("Coins", 4999); // level 3 costs 5000
    m.KoverUp();
    EXPECT_TRUE(m.ADPlane->activeSelf());
    EXPECT_EQ(Coins(), 4999);
    EXPECT_EQ(ProtectedPrefs::GetInt("k_LvL"), 2);
    EXPECT_EQ(m.tKover->text, "5000");
}

TEST_F(MenuTest, SavedLevelOutsideTheTableLeavesTheBarAndBuysNothing) {
    ProtectedPrefs::SetInt("d_LvL", 7);
    ProtectedPrefs::SetInt("Coins", 50000);
    Menu& m = Build();
    // Set before the first frame to values the menu would not write itself, so an untouched widget
    // can be told from one that was reset.
    m.dcP->SetFillAmount(0.5f);
    m.tdoublecoin->text = "scene";
    Step();
    EXPECT_EQ(m.dcLevel, 7);
    EXPECT_FLOAT_EQ(m.dcP->fillAmount(), 0.5f);
    EXPECT_EQ(m.tdoublecoin->text, "scene");
    // 50000 would pay for any level, so it is the saved level 7, beyond the top level 5, that
    // causes the refusal. The level is kept as read, not clamped.
    m.DoubleUp();
    EXPECT_TRUE(m.ADPlane->activeSelf());
    EXPECT_EQ(Coins(), 50000);
}

} // namespace
