#include "scenes/MenuUi.h"

#include <functional>
#include <string>
#include <utility>

#include "content/GameStrings.h"
#include "content/PickupArt.h"
#include "flow/Menu.h"
#include "meta/ShopMenu.h"
#include "platform/GameObject.h"
#include "platform/Sprite.h"
#include "platform/StringTable.h"
#include "platform/UiButton.h"
#include "platform/UiCanvas.h"
#include "platform/UiImage.h"
#include "platform/UiRect.h"
#include "platform/UiText.h"
#include "scenes/UiKit.h"

namespace scenes {

namespace {

using engine::GameObject;
using engine::Scene;

// A shown text of the language in use, taken when the scene is built.
std::string T(content::Text key) {
    return std::string(content::GameStrings::Get(key));
}
using engine::Transform;

constexpr glm::vec4 kShade{0.0f, 0.0f, 0.0f, 0.75f};
constexpr glm::vec4 kWindow{0.12f, 0.16f, 0.28f, 0.95f};
constexpr glm::vec4 kQuiet{0.3f, 0.35f, 0.5f, 1.0f};
constexpr glm::vec4 kGold{1.0f, 0.85f, 0.1f, 1.0f};

void BuildMainPanel(Scene& s, Transform* c, MenuUiParts& st) {
    Menu& m = *st.menu;
    GameObject& main = Widget(s, "MainPanel", c, Stretch());
    m.mainPanel = &main;
    Transform* p = &main.transform();
    Label(s, "Title", p, At({0.5f, 1}, {0, -110}, {900, 170}, {0.5f, 1}), T(content::Text::Title), 130,
          engine::UiTextAlign::MiddleCenter, kGold);
    Button(s, "QuitButton", p, At({0, 1}, {40, -40}, {220, 120}, {0, 1}), "Quit", nullptr,
           T(content::Text::Quit), kQuiet, 48);
    // The two sound buttons share a place; each swaps itself for the other when pressed.
    GameObject* on = Button(s, "SoundOnButton", p, At({1, 1}, {-40, -40}, {260, 120}, {1, 1}), "Mute",
                            nullptr, T(content::Text::SoundOn), kQuiet, 44)
                         .object;
    GameObject* off = Button(s, "SoundOffButton", p, At({1, 1}, {-40, -40}, {260, 120}, {1, 1}), "uMute",
                             nullptr, T(content::Text::SoundOff), kQuiet, 44)
                          .object;
    off->SetActive(false);
    m.uMuteBtn = on;
    m.muteBtn = off;

    // Window buttons: each hides the main panel and opens its window.
    Button(s, "StoreButton", p, At({1, 0.5f}, {-40, 260}, {360, 130}, {1, 0.5f}), "Shop", nullptr,
           T(content::Text::Store));
    Button(s, "CharactersButton", p, At({1, 0.5f}, {-40, 110}, {360, 130}, {1, 0.5f}), "isMenuOn", nullptr,
           T(content::Text::Characters), kButtonColor, 48);
    Button(s, "MissionsButton", p, At({1, 0.5f}, {-40, -40}, {360, 130}, {1, 0.5f}), "MissionsOn", nullptr,
           T(content::Text::Missions));

    // Coins for adverts and the host's pages.
    st.rewardButton = Button(s, "RewardVideoButton", p, At({0, 0.5f}, {40, 260}, {360, 130}, {0, 0.5f}),
                             "RewardVideo", nullptr, T(content::Text::FreeCoins), kButtonColor, 48)
                          .object;
    Button(s, "GetCoinsButton", p, At({0, 0.5f}, {40, 110}, {360, 130}, {0, 0.5f}), "GetCoins", nullptr,
           T(content::Text::CoinsAd), kButtonColor, 48);
    Button(s, "ShowMoreButton", p, At({0, 0.5f}, {40, -40}, {360, 130}, {0, 0.5f}), "ShowMore", nullptr,
           T(content::Text::MoreGames), kQuiet, 48);
    Button(s, "PrivacyButton", p, At({0, 0}, {40, 40}, {300, 100}, {0, 0}), "ShowYS", nullptr,
           T(content::Text::Privacy), kQuiet, 40);

    // Play, and the loading bar in its place.
    m.playButton = Button(s, "PlayButton", p, At({0.5f, 0}, {0, 200}, {600, 200}, {0.5f, 0}), "Play", nullptr,
                          T(content::Text::Play), kButtonColor, 96)
                       .object;
    GameObject& loading = Widget(s, "LoadingBar", p, At({0.5f, 0}, {0, 200}, {900, 200}, {0.5f, 0}));
    m.backgroundBar = &loading;
    m.lineBar =
        &Bar(s, "LoadingLine", &loading.transform(), At({0.5f, 0}, {0, 20}, {860, 60}, {0.5f, 0}), kGold);
    m.progressText =
        &Label(s, "LoadingText", &loading.transform(), At({0.5f, 1}, {0, 0}, {860, 100}, {0.5f, 1}),
               engine::FormatText(content::GameStrings::Get(content::Text::Loading), "0"), 60);
    loading.SetActive(false);
}

void BuildStoreWindow(Scene& s, Transform* c, MenuUiParts& st) {
    Menu& m = *st.menu;
    GameObject& store = Panel(s, "StoreWindow", c, Stretch(), kWindow, true);
    m.storeWindow = &store;
    Transform* w = &store.transform();
    Label(s, "StoreTitle", w, At({0.5f, 1}, {0, -80}, {900, 140}, {0.5f, 1}), T(content::Text::Store), 110);
    Label(s, "CoinsCaption", w, Centre({-200, 620}, {360, 100}), T(content::Text::Coins), 60,
          engine::UiTextAlign::MiddleRight);
    m.coins = &Label(s, "CoinsLabel", w, Centre({200, 620}, {360, 100}), "0", 72,
                     engine::UiTextAlign::MiddleLeft, kGold);

    Label(s, "LifeCaption", w, Centre({-280, 440}, {400, 110}), T(content::Text::Life), 60,
          engine::UiTextAlign::MiddleLeft);
    Label(s, "LifePrice", w, Centre({80, 440}, {260, 110}), "1500", 60, engine::UiTextAlign::MiddleCenter,
          kGold);
    Button(s, "LifeBuyButton", w, Centre({350, 440}, {220, 110}), "LifesBuy", nullptr, T(content::Text::Buy));

    struct Row {
        const char* name;
        const char* tag; // the power-up whose icon the row shows
        content::Text caption;
        const char* operation;
        engine::UiImage* Menu::*bar;
        engine::UiText* Menu::*label;
    };
    const Row rows[] = {
        {"Magnet", "Magnet", content::Text::Magnet, "MagnetUp", &Menu::magnetP, &Menu::tMagnit},
        {"Boots", "Bots", content::Text::JumpBoots, "ShousUp", &Menu::ShouseP, &Menu::tShouses},
        {"Flight", "Fly", content::Text::Flight, "KoverUp", &Menu::KoverP, &Menu::tKover},
        {"Double", "Star", content::Text::DoubleCoins, "DoubleUp", &Menu::dcP, &Menu::tdoublecoin},
    };
    float y = 230.0f;
    for (const Row& r : rows) {
        const std::string n = r.name;
        GameObject& row = Widget(s, n + "Row", w, Centre({0, y}, {960, 190}));
        Transform* rt = &row.transform();
        GameObject& icon = Widget(s, n + "Icon", rt, At({0, 0.5f}, {0, 0}, {150, 150}, {0, 0.5f}));
        icon.AddComponent<engine::UiImage>(
            engine::Sprite::CreateWhole(content::PickupIcon(r.tag), {0.5f, 0.5f}));
        Label(s, n + "Caption", rt, At({0, 1}, {180, 0}, {520, 80}, {0, 1}), T(r.caption), 52,
              engine::UiTextAlign::MiddleLeft);
        m.*r.bar = &Bar(s, n + "Bar", rt, At({0, 0}, {180, 20}, {520, 60}, {0, 0}), kGold);
        m.*r.label = &Label(s, n + "Price", rt, At({1, 1}, {0, 0}, {220, 80}, {1, 1}), "1000", 52,
                            engine::UiTextAlign::MiddleCenter, kGold);
        Button(s, n + "UpButton", rt, At({1, 0}, {0, 10}, {220, 90}, {1, 0}), r.operation, nullptr,
               T(content::Text::LevelUp));
        y -= 210.0f;
    }
    Button(s, "StoreCloseButton", w, At({0.5f, 0}, {0, 80}, {400, 140}, {0.5f, 0}), "StoreOff", nullptr,
           T(content::Text::Back), kQuiet);

    // Shown when a buy is refused.
    GameObject& refused = Panel(s, "ADPlane", w, Stretch(), kShade, true);
    m.ADPlane = &refused;
    Transform* a = &refused.transform();
    Label(s, "ADPlaneText", a, Centre({0, 120}, {900, 220}), T(content::Text::BuyRefused), 64);
    Button(s, "ADPlaneCloseButton", a, Centre({0, -140}, {360, 140}), "ADPlaneOff", nullptr,
           T(content::Text::Ok));
    refused.SetActive(false);
    store.SetActive(false);
}

void BuildCharacterStore(Scene& s, Transform* c, MenuUiParts& st) {
    Menu& m = *st.menu;
    // No background: the turntable model in the middle of the screen is the browsing view.
    GameObject& shop = Widget(s, "CharacterStore", c, Stretch());
    m.characterStore = &shop;
    Transform* w = &shop.transform();
    Label(s, "CharacterTitle", w, At({0.5f, 1}, {0, -80}, {900, 140}, {0.5f, 1}),
          T(content::Text::Characters), 100);
    st.skinName = &Label(s, "SkinName", w, At({0.5f, 1}, {0, -230}, {900, 100}, {0.5f, 1}), "", 60);
    Button(s, "LeftArrow", w, At({0, 0.5f}, {40, 0}, {160, 220}, {0, 0.5f}), "lRow", nullptr,
           T(content::Text::Previous), kButtonColor, 110);
    Button(s, "RightArrow", w, At({1, 0.5f}, {-40, 0}, {160, 220}, {1, 0.5f}), "rRow", nullptr,
           T(content::Text::Next), kButtonColor, 110);
    st.price = &Label(s, "Price", w, At({0.5f, 0}, {0, 470}, {600, 100}, {0.5f, 0}), "", 72,
                      engine::UiTextAlign::MiddleCenter, kGold);
    st.buyBtn = Button(s, "BuyButton", w, At({0.5f, 0}, {0, 300}, {480, 150}, {0.5f, 0}), "BuyButton",
                       nullptr, T(content::Text::Buy))
                    .object;
    st.buyBtn->SetActive(false);
    ButtonParts select = Button(s, "SelectButton", w, At({0.5f, 0}, {0, 300}, {480, 150}, {0.5f, 0}),
                                "SelectButton", nullptr, T(content::Text::Select));
    st.selectBtn = select.object;
    st.selectButtonText = select.caption;
    st.selectBtn->SetActive(false);
    Button(s, "CharacterCloseButton", w, At({0.5f, 0}, {0, 100}, {400, 140}, {0.5f, 0}), "isMenuOff", nullptr,
           T(content::Text::Back), kQuiet);
    shop.SetActive(false);
}

void BuildMissionsPanel(Scene& s, Transform* c, MenuUiParts& st) {
    Menu& m = *st.menu;
    GameObject& panel = Panel(s, "AchivementPanel", c, Stretch(), kWindow, true);
    st.missionsPanel = &panel;
    m.achivementPanel = &panel;
    Transform* w = &panel.transform();
    Label(s, "MissionsTitle", w, At({0.5f, 1}, {0, -50}, {900, 120}, {0.5f, 1}), T(content::Text::Missions),
          90);
    GameObject& list = Widget(s, "MissionsList", w, At({0.5f, 1}, {0, -190}, {960, 23 * 62.0f}, {0.5f, 1}));
    float y = 0.0f;
    std::size_t i = 0;
    for (const CollectibleRow& row : CollectibleCatalogue::Rows()) {
        const std::string tag(row.tag);
        GameObject& line =
            Widget(s, "Mission" + tag, &list.transform(), At({0.5f, 1}, {0, y}, {960, 60}, {0.5f, 1}));
        GameObject& icon = Widget(s, "Icon", &line.transform(), At({0, 0.5f}, {0, 0}, {50, 50}, {0, 0.5f}));
        icon.AddComponent<engine::UiImage>(
            engine::Sprite::CreateWhole(content::PickupIcon(tag), {0.5f, 0.5f}));
        Label(s, "Name", &line.transform(), At({0, 0.5f}, {70, 0}, {440, 60}, {0, 0.5f}), tag, 44,
              engine::UiTextAlign::MiddleLeft);
        st.missionLabels[i++] =
            &Label(s, "Progress", &line.transform(), At({1, 0.5f}, {0, 0}, {440, 60}, {1, 0.5f}), "", 44,
                   engine::UiTextAlign::MiddleRight, kGold);
        y -= 62.0f;
    }
    Button(s, "MissionsCloseButton", w, At({0.5f, 0}, {0, 50}, {400, 130}, {0.5f, 0}), "MissionsOff", nullptr,
           T(content::Text::Back), kQuiet);
    // Hidden only after the creation entries have run (see HideAfterCreation).
}

void BuildPopups(Scene& s, Transform* c, MenuUiParts& st) {
    Menu& m = *st.menu;
    // Daily gift announcement.
    GameObject& gift =
        Panel(s, "GiftProgress", c, At({0.5f, 1}, {0, -320}, {940, 260}, {0.5f, 1}), kShade, false);
    st.giftPanel = &gift;
    st.giftText =
        &Label(s, "GiftText", &gift.transform(), Stretch(), "", 60, engine::UiTextAlign::MiddleCenter, kGold);
    gift.SetActive(false);

    // The prize of a coin reward.
    GameObject& reward = Panel(s, "RewardWindow", c, Centre({0, 200}, {900, 320}), kShade, true);
    st.rewardWindow = &reward;
    st.rewardInfo = &Label(s, "RewardInfo", &reward.transform(), Stretch(), "", 72,
                           engine::UiTextAlign::MiddleCenter, kGold);
    reward.SetActive(false);

    // Quit confirmation: quit, or back to the main panel.
    GameObject& quit = Panel(s, "QuitPanel", c, Stretch(), kShade, true);
    m.quitPanel = &quit;
    Transform* q = &quit.transform();
    Label(s, "QuitText", q, Centre({0, 200}, {900, 160}), T(content::Text::QuitQuestion), 80);
    Button(s, "QuitYesButton", q, Centre({-220, -20}, {380, 150}), "Quit", nullptr, T(content::Text::Quit));
    Button(s, "QuitNoButton", q, Centre({220, -20}, {380, 150}), "QuitOff", nullptr, T(content::Text::Back),
           kQuiet);
    quit.SetActive(false);
}

} // namespace

MenuUiParts BuildMenuUi(Scene& s) {
    MenuUiParts st;
    GameObject& menuObject = s.CreateObject("Menu");
    st.menu = &menuObject.AddComponent<Menu>();

    GameObject& canvas = s.CreateObject("Canvas");
    canvas.AddComponent<engine::UiCanvas>(0);
    canvas.AddComponent<engine::UiRect>(Stretch());
    st.canvas = &canvas;
    Transform* c = &canvas.transform();
    BuildMainPanel(s, c, st);
    BuildStoreWindow(s, c, st);
    BuildCharacterStore(s, c, st);
    BuildMissionsPanel(s, c, st);
    BuildPopups(s, c, st);
    return st;
}

void WireMenuButtons(const MenuUiParts& ui, ShopMenu& shop) {
    Menu* menu = ui.menu;
    ShopMenu* sh = &shop;
    GameObject* mainPanel = menu->mainPanel;
    GameObject* on = menu->uMuteBtn;
    GameObject* off = menu->muteBtn;
    // Hides `window` and shows the main panel again.
    auto back = [mainPanel](GameObject* window) {
        return [mainPanel, window] {
            window->SetActive(false);
            mainPanel->SetActive(true);
        };
    };
    // Every button operation of the menu and what it does; two buttons may share one.
    const std::pair<const char*, std::function<void()>> actions[] = {
        {"Play", [menu] { menu->Play(); }},
        {"Quit", [menu] { menu->Quit(); }},
        {"QuitOff", back(menu->quitPanel)},
        {"Mute",
         [menu, on, off] {
             menu->Mute();
             on->SetActive(false);
             off->SetActive(true);
         }},
        {"uMute",
         [menu, on, off] {
             menu->uMute();
             off->SetActive(false);
             on->SetActive(true);
         }},
        // The upgrade store.
        {"Shop",
         [menu] {
             menu->mainPanel->SetActive(false);
             menu->storeWindow->SetActive(true);
             menu->Shop();
         }},
        {"LifesBuy", [menu] { menu->LifesBuy(); }},
        {"MagnetUp", [menu] { menu->MagnetUp(); }},
        {"ShousUp", [menu] { menu->ShousUp(); }},
        {"KoverUp", [menu] { menu->KoverUp(); }},
        {"DoubleUp", [menu] { menu->DoubleUp(); }},
        {"ADPlaneOff", [ad = menu->ADPlane] { ad->SetActive(false); }},
        {"StoreOff", back(menu->storeWindow)},
        // The missions window.
        {"MissionsOn",
         [menu] {
             menu->mainPanel->SetActive(false);
             menu->achivementPanel->SetActive(true);
         }},
        {"MissionsOff", back(menu->achivementPanel)},
        // The character store.
        {"isMenuOn",
         [menu, sh] {
             sh->isMenuOn();
             menu->mainPanel->SetActive(false);
             menu->characterStore->SetActive(true);
         }},
        {"isMenuOff",
         [menu, sh] {
             sh->isMenuOff();
             menu->characterStore->SetActive(false);
             menu->mainPanel->SetActive(true);
         }},
        {"lRow", [sh] { sh->lRow(); }},
        {"rRow", [sh] { sh->rRow(); }},
        {"BuyButton", [sh] { sh->BuyButton(); }},
        {"SelectButton", [sh] { sh->SelectButton(); }},
        // Coin rewards and the host's pages.
        {"RewardVideo", [sh] { sh->RewardVideo(); }},
        {"GetCoins", [sh] { sh->GetCoins(); }},
        {"ShowMore", [sh] { sh->ShowMore(); }},
        {"ShowYS", [sh] { sh->ShowYS(); }},
    };
    // A button whose operation the table lacks stays unbound, and the scene check names it.
    auto bind = [&](auto& self, GameObject& o) -> void {
        if (auto* b = o.GetComponent<engine::UiButton>()) {
            for (const auto& [operation, action] : actions) {
                if (b->operation == operation) b->onClick = action;
            }
        }
        for (Transform* child : o.transform().children())
            self(self, child->gameObject());
    };
    bind(bind, *ui.canvas);
}

} // namespace scenes
