#include "scenes/MenuUi.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include <glm/gtc/quaternion.hpp>

#include "content/GameStrings.h"
#include "content/PickupArt.h"
#include "flow/Menu.h"
#include "meta/ShopMenu.h"
#include "persistence/ProtectedPrefs.h"
#include "platform/GameObject.h"
#include "platform/HostActivity.h"
#include "platform/RewardedVideo.h"
#include "platform/Sprite.h"
#include "platform/StringTable.h"
#include "platform/UiButton.h"
#include "platform/UiCanvas.h"
#include "platform/UiImage.h"
#include "platform/UiRect.h"
#include "platform/UiText.h"
#include "scenes/MenuNotice.h"
#include "scenes/SavedCountLabel.h"
#include "scenes/UiKit.h"
#include "scenes/UpgradeRowState.h"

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
// Behind the title and the balances: dark enough for gold and white text over any backdrop.
constexpr glm::vec4 kPlate{0.06f, 0.08f, 0.18f, 0.88f};
// The refusal and notice panels.
constexpr glm::vec4 kNotice{0.55f, 0.08f, 0.08f, 0.95f};
constexpr glm::vec4 kInk{0.08f, 0.08f, 0.16f, 1.0f};

// From this price on a character is bought only after a question: a few runs' coins or more,
// which a slip of the finger should not spend.
constexpr std::int32_t kConfirmFromPrice = 100000;

// The name a player knows each collectible by, in the catalogue's order of tags; the tags
// themselves stay what the pickups carry.
struct ItemName {
    std::string_view tag;
    content::Text name;
};
constexpr ItemName kItemNames[] = {
    {"Sword", content::Text::ItemSword},     {"Pig", content::Text::ItemPig},
    {"Book", content::Text::ItemBook},       {"Emerald", content::Text::ItemEmerald},
    {"Korz", content::Text::ItemBasket},     {"Arbuz", content::Text::ItemWatermelon},
    {"Bomb", content::Text::ItemBomb},       {"Bow", content::Text::ItemBow},
    {"Butl", content::Text::ItemBottle},     {"Cake", content::Text::ItemCake},
    {"Cleaver", content::Text::ItemCleaver}, {"Duck", content::Text::ItemDuck},
    {"Egg", content::Text::ItemEgg},         {"Firewood", content::Text::ItemFirewood},
    {"Key", content::Text::ItemKey},         {"Kirpa", content::Text::ItemPickaxe},
    {"Mallet", content::Text::ItemMallet},   {"Meat", content::Text::ItemMeat},
    {"Motyka", content::Text::ItemHoe},      {"Rub1", content::Text::ItemRuby},
    {"Rub2", content::Text::ItemHeart},      {"Rub3", content::Text::ItemRing},
    {"Shovel", content::Text::ItemShovel},
};

// The shown name of the collectible tagged `tag`; the tag itself for one the table lacks.
std::string ItemShownName(std::string_view tag) {
    for (const ItemName& n : kItemNames) {
        if (n.tag == tag) return T(n.name);
    }
    return std::string(tag);
}

// The saved coin total with the coin's picture on a dark plate, kept current while shown.
engine::UiText& CoinBalance(Scene& s, const std::string& name, Transform* parent,
                            const engine::UiRectDef& rect) {
    GameObject& plate = Panel(s, name, parent, rect, kPlate, false);
    Transform* p = &plate.transform();
    GameObject& icon = Widget(s, name + "Icon", p, At({0, 0.5f}, {16, 0}, {72, 72}, {0, 0.5f}));
    icon.AddComponent<engine::UiImage>(
        engine::Sprite::CreateWhole(content::PickupIcon("Coin"), {0.5f, 0.5f}));
    engine::UiText& amount =
        Label(s, name + "Amount", p, At({0, 0.5f}, {104, 0}, {rect.size.x - 120, rect.size.y}, {0, 0.5f}),
              "0", 60, engine::UiTextAlign::MiddleLeft, kGold);
    auto& shows = plate.AddComponent<SavedCountLabel>();
    shows.key = "Coins";
    shows.label = &amount;
    return amount;
}

// A panel with one line of text that says something beside a control for a moment; pressing it
// (operation `dismiss`) puts it away.
MenuNotice& Notice(Scene& s, const std::string& name, Transform* parent, std::string text,
                   const std::string& dismiss) {
    GameObject& panel = Panel(s, name, parent, Centre({0, 0}, {500, 110}), kNotice, true);
    auto& notice = panel.AddComponent<MenuNotice>();
    notice.text = &Label(s, name + "Text", &panel.transform(), Stretch(), std::move(text), 44);
    // The press lands on an invisible button over the whole panel.
    Button(s, name + "CloseButton", &panel.transform(), Stretch(), dismiss, nullptr, "", glm::vec4(0.0f));
    panel.SetActive(false);
    return notice;
}

void BuildMainPanel(Scene& s, Transform* c, MenuUiParts& st) {
    Menu& m = *st.menu;
    GameObject& main = Widget(s, "MainPanel", c, Stretch());
    m.mainPanel = &main;
    Transform* p = &main.transform();
    // The title sits on a plate of its own: the scenery behind it is bright and changes with
    // the screen's shape.
    Panel(s, "TitlePlate", p, At({0.5f, 1}, {0, -180}, {780, 180}, {0.5f, 1}), kPlate, false);
    engine::UiText& title = Label(s, "Title", p, At({0.5f, 1}, {0, -185}, {900, 170}, {0.5f, 1}),
                                  T(content::Text::Title), 130, engine::UiTextAlign::MiddleCenter, kGold);
    title.outlineWidth = 4.0f;
    title.outlineColor = kInk;
    st.menuBalance = &CoinBalance(s, "MenuBalance", p, At({0.5f, 1}, {0, -380}, {400, 96}, {0.5f, 1}));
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
    GameObject& coinIcon = Widget(s, "CoinsIcon", w, Centre({50, 620}, {80, 80}));
    coinIcon.AddComponent<engine::UiImage>(
        engine::Sprite::CreateWhole(content::PickupIcon("Coin"), {0.5f, 0.5f}));
    m.coins = &Label(s, "CoinsLabel", w, Centre({290, 620}, {360, 100}), "0", 72,
                     engine::UiTextAlign::MiddleLeft, kGold);

    Label(s, "LifeCaption", w, Centre({-280, 465}, {400, 70}), T(content::Text::Life), 60,
          engine::UiTextAlign::MiddleLeft);
    engine::UiText& owned =
        Label(s, "LivesOwned", w, Centre({-280, 405}, {400, 50}), "", 40, engine::UiTextAlign::MiddleLeft);
    auto& lives = owned.gameObject().AddComponent<SavedCountLabel>();
    lives.key = "Potatos";
    lives.label = &owned;
    lives.format = T(content::Text::LivesOwned);
    st.livesOwned = &owned;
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
        engine::UiImage& fill = Bar(s, n + "Bar", rt, At({0, 0}, {180, 20}, {520, 60}, {0, 0}), kGold);
        m.*r.bar = &fill;
        // A mark between each two levels, over the fill, and "MAX" once the bar is full.
        Transform* bar = fill.transform().parent();
        for (int level = 1; level < Menu::kMaxLevel; ++level) {
            const float at = static_cast<float>(level) / static_cast<float>(Menu::kMaxLevel);
            Widget(s, n + "Mark" + std::to_string(level), bar, At({at, 0.5f}, {0, 0}, {6, 60}))
                .AddComponent<engine::UiImage>(nullptr, glm::vec4(0.3f, 0.32f, 0.42f, 1.0f));
        }
        GameObject& max = Label(s, n + "Max", bar, Stretch(), T(content::Text::LevelMax), 48,
                                engine::UiTextAlign::MiddleCenter, kInk)
                              .gameObject();
        max.SetActive(false);
        m.*r.label = &Label(s, n + "Price", rt, At({1, 1}, {0, 0}, {220, 80}, {1, 1}), "1000", 52,
                            engine::UiTextAlign::MiddleCenter, kGold);
        GameObject* up = Button(s, n + "UpButton", rt, At({1, 0}, {0, 10}, {220, 90}, {1, 0}), r.operation,
                                nullptr, T(content::Text::LevelUp))
                             .object;
        auto& look = row.AddComponent<UpgradeRowState>();
        look.bar = &fill;
        look.maxMark = &max;
        look.buyButton = up->GetComponent<engine::UiImage>();
        look.openColor = kButtonColor;
        y -= 210.0f;
    }
    Button(s, "StoreCloseButton", w, At({0.5f, 0}, {0, 80}, {400, 140}, {0.5f, 0}), "StoreOff", nullptr,
           T(content::Text::Back), kQuiet);

    // Shown when a buy is refused, beside the button that was pressed and saying why.
    MenuNotice& refused = Notice(s, "ADPlane", w, T(content::Text::BuyRefused), "ADPlaneOff");
    m.ADPlane = &refused.gameObject();
    st.storeNotice = &refused;
    store.SetActive(false);
}

void BuildCharacterStore(Scene& s, Transform* c, MenuUiParts& st) {
    Menu& m = *st.menu;
    // No background: the turntable model in the middle of the screen is the browsing view.
    GameObject& shop = Widget(s, "CharacterStore", c, Stretch());
    m.characterStore = &shop;
    Transform* w = &shop.transform();
    // Over the open scenery, like the menu's title: on a plate.
    Panel(s, "CharacterTitlePlate", w, At({0.5f, 1}, {0, -80}, {760, 140}, {0.5f, 1}), kPlate, false);
    Label(s, "CharacterTitle", w, At({0.5f, 1}, {0, -80}, {900, 140}, {0.5f, 1}),
          T(content::Text::Characters), 100);
    st.skinName = &Label(s, "SkinName", w, At({0.5f, 1}, {0, -230}, {900, 100}, {0.5f, 1}), "", 60);
    st.shopBalance = &CoinBalance(s, "ShopBalance", w, At({0.5f, 1}, {0, -240}, {400, 96}, {0.5f, 1}));
    Button(s, "LeftArrow", w, At({0, 0.5f}, {40, 0}, {160, 220}, {0, 0.5f}), "lRow", nullptr,
           T(content::Text::Previous), kButtonColor, 110);
    Button(s, "RightArrow", w, At({1, 0.5f}, {-40, 0}, {160, 220}, {1, 0.5f}), "rRow", nullptr,
           T(content::Text::Next), kButtonColor, 110);
    st.price = &Label(s, "Price", w, At({0.5f, 0}, {0, 470}, {600, 100}, {0.5f, 0}), "", 72,
                      engine::UiTextAlign::MiddleCenter, kGold);
    st.price->outlineWidth = 4.0f; // gold on the pale pedestal needs its dark rim to be read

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

    // The question before an expensive buy; it covers the store, so nothing else is pressed
    // while it is up.
    GameObject& ask = Panel(s, "BuyConfirm", w, Stretch(), kShade, true);
    st.buyConfirm = &ask;
    Transform* q = &ask.transform();
    Panel(s, "BuyConfirmBox", q, Centre({0, 0}, {940, 480}), kWindow, false);
    st.buyConfirmText = &Label(s, "BuyConfirmText", q, Centre({0, 90}, {880, 200}), "", 50);
    Button(s, "BuyConfirmYes", q, Centre({-220, -120}, {380, 150}), "BuyConfirm", nullptr,
           T(content::Text::Buy));
    Button(s, "BuyConfirmNo", q, Centre({220, -120}, {380, 150}), "BuyCancel", nullptr,
           T(content::Text::Back), kQuiet);
    ask.SetActive(false);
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
        GameObject& icon = Widget(s, "Icon", &line.transform(), At({0, 0.5f}, {0, 0}, {56, 56}, {0, 0.5f}));
        icon.AddComponent<engine::UiImage>(
            engine::Sprite::CreateWhole(content::PickupIcon(tag), {0.5f, 0.5f}));
        Label(s, "Name", &line.transform(), At({0, 0.5f}, {70, 0}, {360, 60}, {0, 0.5f}), ItemShownName(tag),
              44, engine::UiTextAlign::MiddleLeft);
        // What the mission pays: coins, or (the sword's) the sword itself.
        GameObject& pays =
            Widget(s, "RewardIcon", &line.transform(), At({0, 0.5f}, {440, 0}, {40, 40}, {0, 0.5f}));
        pays.AddComponent<engine::UiImage>(engine::Sprite::CreateWhole(
            content::PickupIcon(row.rewardCoins != 0 ? std::string_view("Coin") : row.tag), {0.5f, 0.5f}));
        Label(s, "Reward", &line.transform(), At({0, 0.5f}, {490, 0}, {260, 60}, {0, 0.5f}),
              T(row.rewardLabel), 40, engine::UiTextAlign::MiddleLeft, glm::vec4(0.8f, 0.85f, 1.0f, 1.0f));
        st.missionLabels[i++] =
            &Label(s, "Progress", &line.transform(), At({1, 0.5f}, {0, 0}, {200, 60}, {1, 0.5f}), "", 44,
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

    // Above every window: what a press could not do.
    st.notice = &Notice(s, "Notice", c, "", "NoticeOff");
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
    using Action = std::function<void(GameObject&)>;
    Menu* menu = ui.menu;
    ShopMenu* sh = &shop;
    MenuNotice* notice = ui.notice;
    MenuNotice* storeNotice = ui.storeNotice;
    GameObject* mainPanel = menu->mainPanel;
    GameObject* on = menu->uMuteBtn;
    GameObject* off = menu->muteBtn;
    // An operation that does not care which button was pressed.
    auto plain = [](std::function<void()> f) -> Action { return [f](GameObject&) { f(); }; };
    // Hides `window` and shows the main panel again.
    auto back = [mainPanel, plain](GameObject* window) {
        return plain([mainPanel, window] {
            window->SetActive(false);
            mainPanel->SetActive(true);
        });
    };
    // One upgrade: the menu decides and shows its refusal panel; the panel then says why,
    // beside the button. A level that did not move was refused.
    auto upgrade = [menu, storeNotice](void (Menu::*buy)(), std::int32_t Menu::*level) -> Action {
        return [menu, storeNotice, buy, level](GameObject& pressed) {
            const std::int32_t before = menu->*level;
            (menu->*buy)();
            if (menu->*level != before || !storeNotice) return;
            storeNotice->SayNear(
                T(before >= Menu::kMaxLevel ? content::Text::UpgradeAtMax : content::Text::NotEnoughCoins),
                pressed);
        };
    };
    // A page or advert of the phone's host app: without one, the press says it is not here.
    auto hosted = [notice](std::function<void()> f) -> Action {
        return [notice, f](GameObject& pressed) {
            if (!engine::HostActivity::Current() && notice)
                notice->SayNear(T(content::Text::NotAvailableHere), pressed);
            f();
        };
    };
    // The character shop's buy: the shop buys silently or not at all, so the browsed character
    // still not owned after the press was not paid for.
    GameObject* confirm = ui.buyConfirm;
    engine::UiText* confirmText = ui.buyConfirmText;
    auto buyNow = [sh, notice](GameObject& pressed) {
        const std::string owned = "Character" + std::to_string(sh->numb + 1);
        sh->BuyButton();
        if (ProtectedPrefs::GetInt(owned, 0) != 1 && notice)
            notice->SayNear(T(content::Text::NotEnoughCoins), pressed);
    };
    // Every button operation of the menu and what it does; two buttons may share one.
    const std::pair<const char*, Action> actions[] = {
        {"Play", plain([menu] { menu->Play(); })},
        {"Quit", plain([menu] { menu->Quit(); })},
        {"QuitOff", back(menu->quitPanel)},
        {"Mute", plain([menu, on, off] {
             menu->Mute();
             on->SetActive(false);
             off->SetActive(true);
         })},
        {"uMute", plain([menu, on, off] {
             menu->uMute();
             off->SetActive(false);
             on->SetActive(true);
         })},
        // The upgrade store.
        {"Shop", plain([menu] {
             menu->mainPanel->SetActive(false);
             menu->storeWindow->SetActive(true);
             menu->Shop();
         })},
        {"LifesBuy",
         [menu, notice](GameObject& pressed) {
             // The menu buys silently or not at all; a life not added was not paid for.
             const std::int32_t before = ProtectedPrefs::GetInt("Potatos", 0);
             menu->LifesBuy();
             if (ProtectedPrefs::GetInt("Potatos", 0) == before && notice)
                 notice->SayNear(T(content::Text::NotEnoughCoins), pressed);
         }},
        {"MagnetUp", upgrade(&Menu::MagnetUp, &Menu::magLevel)},
        {"ShousUp", upgrade(&Menu::ShousUp, &Menu::botLevel)},
        {"KoverUp", upgrade(&Menu::KoverUp, &Menu::koverLevel)},
        {"DoubleUp", upgrade(&Menu::DoubleUp, &Menu::dcLevel)},
        {"ADPlaneOff", plain([ad = menu->ADPlane] { ad->SetActive(false); })},
        {"StoreOff", back(menu->storeWindow)},
        // The missions window.
        {"MissionsOn", plain([menu] {
             menu->mainPanel->SetActive(false);
             menu->achivementPanel->SetActive(true);
         })},
        {"MissionsOff", back(menu->achivementPanel)},
        // The character store.
        {"isMenuOn", plain([menu, sh, confirm] {
             // A question left open when the back key closed the store is not asked again.
             if (confirm) confirm->SetActive(false);
             sh->isMenuOn();
             menu->mainPanel->SetActive(false);
             menu->characterStore->SetActive(true);
         })},
        {"isMenuOff", plain([menu, sh] {
             sh->isMenuOff();
             // The turntable may have been spun while browsing: the chosen character greets
             // the player face on.
             if (sh->PlayerMesh)
                 sh->PlayerMesh->transform().SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
             menu->characterStore->SetActive(false);
             menu->mainPanel->SetActive(true);
         })},
        {"lRow", plain([sh] { sh->lRow(); })},
        {"rRow", plain([sh] { sh->rRow(); })},
        {"BuyButton",
         [sh, buyNow, confirm, confirmText](GameObject& pressed) {
             const int n = sh->numb + 1;
             if (ShopMenu::Price(n) < kConfirmFromPrice || !confirm || !confirmText) {
                 buyNow(pressed);
                 return;
             }
             confirmText->text = engine::FormatText(
                 content::GameStrings::Get(content::Text::BuyCharacterQuestion), ShopMenu::PriceLabel(n));
             confirm->SetActive(true);
         }},
        {"BuyConfirm",
         [buyNow, confirm, buyBtn = ui.buyBtn](GameObject& pressed) {
             confirm->SetActive(false);
             buyNow(buyBtn ? *buyBtn : pressed);
         }},
        {"BuyCancel", plain([confirm] { confirm->SetActive(false); })},
        {"SelectButton", plain([sh] { sh->SelectButton(); })},
        // Coin rewards and the host's pages.
        {"RewardVideo",
         [sh, notice](GameObject& pressed) {
             if (!engine::RewardedVideo::Current().IsReady(ShopMenu::kPlacement) && notice)
                 notice->SayNear(T(content::Text::NoVideoReady), pressed);
             sh->RewardVideo();
         }},
        {"GetCoins", hosted([sh] { sh->GetCoins(); })},
        {"ShowMore", hosted([sh] { sh->ShowMore(); })},
        {"ShowYS", hosted([sh] { sh->ShowYS(); })},
        {"NoticeOff", plain([notice] {
             if (notice) notice->Dismiss();
         })},
    };
    // A button whose operation the table lacks stays unbound, and the scene check names it.
    auto bind = [&](auto& self, GameObject& o) -> void {
        if (auto* b = o.GetComponent<engine::UiButton>()) {
            for (const auto& [operation, action] : actions) {
                if (b->operation == operation) {
                    GameObject* pressed = &o;
                    b->onClick = [action = action, pressed] { action(*pressed); };
                }
            }
        }
        for (Transform* child : o.transform().children())
            self(self, child->gameObject());
    };
    bind(bind, *ui.canvas);
}

} // namespace scenes
