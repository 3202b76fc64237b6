#include "scenes/MenuScene.h"

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "content/AccessoryArt.h"
#include "content/SkinArt.h"
#include "content/PickupArt.h"
#include "flow/AudiosManager.h"
#include "flow/Menu.h"
#include "meta/DailyGift.h"
#include "meta/MissionsList.h"
#include "meta/ShopMenu.h"
#include "pickups/CollectibleCatalogue.h"
#include "platform/Animation.h"
#include "platform/AnimationClip.h"
#include "platform/Audio.h"
#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/Material.h"
#include "platform/MeshRenderer.h"
#include "platform/Sprite.h"
#include "platform/Texture.h"
#include "platform/UiButton.h"
#include "platform/UiCanvas.h"
#include "platform/UiImage.h"
#include "platform/UiPanel.h"
#include "platform/UiRect.h"
#include "platform/UiText.h"
#include "runner/AnimationManager.h"
#include "runner/CharRotate.h"
#include "scenes/SceneKit.h"
#include "scenes/UiKit.h"

namespace scenes {

namespace {

using engine::GameObject;
using engine::Scene;
using engine::Transform;
using engine::UiRectDef;

constexpr glm::vec4 kShade{0.0f, 0.0f, 0.0f, 0.75f};
constexpr glm::vec4 kWindow{0.12f, 0.16f, 0.28f, 0.95f};
constexpr glm::vec4 kQuiet{0.3f, 0.35f, 0.5f, 1.0f};
constexpr glm::vec4 kGold{1.0f, 0.85f, 0.1f, 1.0f};

// Objects that must exist while the scene's creation entries run but start hidden: the
// missions list writes the first-launch defaults at creation and pays on its first frame,
// which must wait until the user opens its window. Runs after every other creation entry.
class HideAfterCreation : public engine::Behaviour {
public:
    std::vector<GameObject*> targets;
    void Awake() override {
        for (GameObject* o : targets)
            o->SetActive(false);
    }
};

// --- UI helpers (reference canvas 1080 x 1920, y upwards).

// --- The menu character.

// Pixel-art skin of character `n` (1..15), painted once per process.
std::shared_ptr<const engine::Texture> Skin(int n) { return content::SkinTexture(n); }

// A box of the figure whose faces read `part`'s regions of the skin material.
GameObject& SkinnedBox(Scene& s, const std::string& name, Transform* parent, const glm::vec3& at,
                       const glm::vec3& size, content::BodyPart part, const std::shared_ptr<engine::Material>& skin) {
    GameObject& o = MakeNode(s, name, parent, at);
    auto& r = o.AddComponent<engine::MeshRenderer>();
    r.mesh = content::BodyPartMesh(part, size);
    r.materials.push_back(skin);
    return o;
}

struct Pose {
    glm::vec3 armL{0.0f}, armR{0.0f}, head{0.0f};
    float bodyY = 1.2f;
};

std::shared_ptr<const engine::AnimationClip> PoseClip(const std::string& name, float length,
                                                      engine::WrapMode wrap,
                                                      const std::vector<std::pair<float, Pose>>& keys) {
    auto clip = std::make_shared<engine::AnimationClip>(name, length, wrap);
    std::vector<engine::Vec3Key> body, head, armL, armR;
    for (const auto& [t, p] : keys) {
        body.push_back({t, {0.0f, p.bodyY, 0.0f}});
        head.push_back({t, p.head});
        armL.push_back({t, p.armL});
        armR.push_back({t, p.armR});
    }
    clip->AddPositionKeys("Body", body);
    clip->AddEulerKeys("Head", head);
    clip->AddEulerKeys("ArmL", armL);
    clip->AddEulerKeys("ArmR", armR);
    return clip;
}

struct CharacterModel {
    GameObject* root = nullptr;
    GameObject* body = nullptr; // the body box: its material is the model's skin
    Transform* head = nullptr;
    Transform* armR = nullptr;
    Transform* torso = nullptr;
};

// A blocky figure whose boxes all share one skin material, so texturing the body box dresses
// the whole model.
CharacterModel BuildFigure(Scene& s, const std::string& name, const glm::vec3& at, float scale) {
    CharacterModel m;
    GameObject& root = MakeNode(s, name, nullptr, at);
    root.transform().SetLocalScale(glm::vec3(scale));
    // The figure faces +z, towards the camera, unturned.
    m.root = &root;
    Transform* t = &root.transform();
    auto skin = std::make_shared<engine::Material>("Unlit", name + "Skin");
    skin->SetMainTexture(Skin(1));
    using content::BodyPart;
    GameObject& bodyPivot = MakeNode(s, "Body", t, {0.0f, 1.2f, 0.0f});
    m.torso = &bodyPivot.transform();
    m.body = &SkinnedBox(s, "BodyBox", &bodyPivot.transform(), glm::vec3(0.0f), {0.5f, 0.7f, 0.3f}, BodyPart::Body,
                         skin);
    GameObject& head = MakeNode(s, "Head", t, {0.0f, 1.78f, 0.0f});
    SkinnedBox(s, "HeadBox", &head.transform(), glm::vec3(0.0f), glm::vec3(0.36f), BodyPart::Head, skin);
    m.head = &head.transform();
    auto limb = [&](const char* limbName, const glm::vec3& pivot, const glm::vec3& centre, const glm::vec3& size,
                    BodyPart part) {
        GameObject& node = MakeNode(s, limbName, t, pivot);
        SkinnedBox(s, std::string(limbName) + "Box", &node.transform(), centre, size, part, skin);
        return &node.transform();
    };
    limb("ArmL", {-0.34f, 1.5f, 0.0f}, {0.0f, -0.27f, 0.0f}, {0.16f, 0.55f, 0.16f}, BodyPart::Arm);
    m.armR = limb("ArmR", {0.34f, 1.5f, 0.0f}, {0.0f, -0.27f, 0.0f}, {0.16f, 0.55f, 0.16f}, BodyPart::Arm);
    limb("LegL", {-0.13f, 0.85f, 0.0f}, {0.0f, -0.25f, 0.0f}, {0.2f, 0.5f, 0.2f}, BodyPart::Leg);
    limb("LegR", {0.13f, 0.85f, 0.0f}, {0.0f, -0.25f, 0.0f}, {0.2f, 0.5f, 0.2f}, BodyPart::Leg);
    return m;
}

// An accessory model with a material of its own (the shop gives it the character's skin), hidden
// until the shop switches it on.
GameObject& Accessory(Scene& s, const std::string& name, Transform* parent, content::AccessoryKind kind) {
    const content::AccessoryPlacement place = content::AccessoryPlace(kind);
    GameObject& o = MakeNode(s, name, parent, place.position);
    o.transform().SetLocalEulerAngles(place.eulerDegrees);
    auto& r = o.AddComponent<engine::MeshRenderer>();
    r.mesh = content::AccessoryMesh(kind);
    r.materials.push_back(std::make_shared<engine::Material>("Unlit", name));
    o.SetActive(false);
    return o;
}

struct Accessories {
    GameObject* kruk = nullptr;
    GameObject* cap = nullptr;
    GameObject* spectate = nullptr;
};

Accessories DressUp(Scene& s, const CharacterModel& m, const std::string& suffix) {
    using content::AccessoryKind;
    Accessories a;
    a.kruk = &Accessory(s, "Kruk" + suffix, m.armR, AccessoryKind::Crook);
    a.cap = &Accessory(s, "Cap" + suffix, m.head, AccessoryKind::Cap);
    a.spectate = &Accessory(s, "Spectacles" + suffix, m.head, AccessoryKind::Glasses);
    return a;
}

// What the builders hand on to later steps.
struct BuildState {
    Menu* menu = nullptr;
    CharacterModel shown;     // the turntable model: browsing view and selection
    CharacterModel companion; // the second model, dressed when a selection is applied
    Accessories browseAccessories;
    Accessories selectedAccessories;
    GameObject* hair = nullptr;
    GameObject* sword = nullptr;
    std::vector<std::shared_ptr<const engine::Texture>> skins;
    GameObject* missionsPanel = nullptr;
    std::array<engine::UiText*, CollectibleCatalogue::kCount> missionLabels{};
    GameObject* giftPanel = nullptr;
    engine::UiText* giftText = nullptr;
    GameObject* rewardWindow = nullptr;
    engine::UiText* rewardInfo = nullptr;
    GameObject* rewardButton = nullptr;
    GameObject* buyBtn = nullptr;
    GameObject* selectBtn = nullptr;
    engine::UiText* selectButtonText = nullptr;
    engine::UiText* price = nullptr;
    engine::UiText* skinName = nullptr;
    engine::UiButton* storeButton = nullptr;
    engine::UiButton* charactersButton = nullptr;
    engine::UiButton* missionsButton = nullptr;
};

void BuildStage(Scene& s, BuildState& st) {
    GameObject& cam = MakeNode(s, "MainCamera", nullptr, {0.0f, 1.9f, 4.6f});
    cam.transform().SetLocalEulerAngles({8.0f, 180.0f, 0.0f});
    auto& camera = cam.AddComponent<engine::Camera>();
    camera.fieldOfView = 50.0f;
    camera.backgroundColor = {0.45f, 0.7f, 0.95f, 1.0f};
    s.SetMainCamera(&cam);

    auto ground = std::make_shared<engine::Material>("Unlit", "MenuGround");
    MakeBox(s, "Ground", nullptr, {0.0f, -0.25f, 0.0f}, {14.0f, 0.5f, 10.0f}, {0.35f, 0.6f, 0.3f, 1.0f},
            ground);
    MakeBox(s, "Pedestal", nullptr, {0.0f, 0.1f, 0.0f}, {1.6f, 0.2f, 1.6f}, {0.8f, 0.75f, 0.65f, 1.0f},
            ground);
    for (int i = 0; i < 5; ++i) {
        const float x = -6.0f + 3.0f * static_cast<float>(i);
        const float h = 2.0f + static_cast<float>((i * 7) % 4);
        MakeBox(s, "Building" + std::to_string(i), nullptr, {x, h * 0.5f, -4.0f}, {2.4f, h, 2.0f},
                ColorFromName("MenuBuilding" + std::to_string(i)), ground);
    }

    for (int n = 1; n <= ShopMenu::kCharacterCount; ++n)
        st.skins.push_back(Skin(n));

    // The turntable model: the character of the browsing view and of the selection.
    st.shown = BuildFigure(s, "MenuCharacter", {0.0f, 0.2f, 0.0f}, 1.0f);
    st.browseAccessories = DressUp(s, st.shown, "Menu");
    st.hair = &Accessory(s, "Hair", st.shown.head, content::AccessoryKind::Hair);
    // The sword keeps its own untextured material: the shop only shows and hides it.
    st.sword = &Accessory(s, "Sword", st.shown.torso, content::AccessoryKind::Sword);

    auto& anim = st.shown.root->AddComponent<engine::Animation>();
    Pose rest;
    Pose wave;
    wave.armR = {0.0f, 0.0f, 150.0f};
    wave.head = {0.0f, -15.0f, 0.0f};
    Pose cheer;
    cheer.armL = {0.0f, 0.0f, -160.0f};
    cheer.armR = {0.0f, 0.0f, 160.0f};
    cheer.bodyY = 1.28f;
    Pose breathe;
    breathe.bodyY = 1.23f;
    auto idle = PoseClip("Idle", 2.0f, engine::WrapMode::Loop, {{0.0f, rest}, {1.0f, breathe}, {2.0f, rest}});
    auto idle2 = PoseClip("Idle2", 1.6f, engine::WrapMode::ClampForever,
                          {{0.0f, rest}, {0.4f, wave}, {0.8f, rest}, {1.2f, wave}, {1.6f, rest}});
    auto select =
        PoseClip("Select", 1.0f, engine::WrapMode::ClampForever, {{0.0f, rest}, {0.5f, cheer}, {1.0f, rest}});
    anim.AddClip(idle);
    anim.AddClip(idle2);
    anim.AddClip(select);
    anim.SetDefaultClip("Idle");
    auto& manager = st.shown.root->AddComponent<AnimationManager>();
    manager.isMenu = true;
    manager.idleAnimation = {"Idle", 1.0f};
    manager.idleAnimation2 = {"Idle2", 1.0f};
    manager.selectAnimation = {"Select", 1.0f};
    s.CreateObject("Turntable").AddComponent<CharRotate>().Player = st.shown.root;

    // The second model, beside the first: it shows the selection only.
    st.companion = BuildFigure(s, "MenuCharacterSelected", {1.9f, 0.0f, -0.8f}, 0.7f);
    st.selectedAccessories = DressUp(s, st.companion, "");
}

void BuildMainPanel(Scene& s, Transform* c, BuildState& st) {
    Menu& m = *st.menu;
    GameObject& main = Widget(s, "MainPanel", c, Stretch());
    m.mainPanel = &main;
    Transform* p = &main.transform();
    Label(s, "Title", p, At({0.5f, 1}, {0, -110}, {900, 170}, {0.5f, 1}), "BLOCKRUN", 130,
          engine::UiTextAlign::MiddleCenter, kGold);
    Menu* menu = &m;
    Button(
        s, "QuitButton", p, At({0, 1}, {40, -40}, {220, 120}, {0, 1}), "Quit", [menu] { menu->Quit(); },
        "QUIT", kQuiet, 48);
    // The two sound buttons share a place; each swaps itself for the other when pressed.
    GameObject* on = Button(s, "SoundOnButton", p, At({1, 1}, {-40, -40}, {260, 120}, {1, 1}), "Mute",
                            nullptr, "SOUND ON", kQuiet, 44)
                         .object;
    GameObject* off = Button(s, "SoundOffButton", p, At({1, 1}, {-40, -40}, {260, 120}, {1, 1}), "uMute",
                             nullptr, "SOUND OFF", kQuiet, 44)
                          .object;
    on->GetComponent<engine::UiButton>()->onClick = [menu, on, off] {
        menu->Mute();
        on->SetActive(false);
        off->SetActive(true);
    };
    off->GetComponent<engine::UiButton>()->onClick = [menu, on, off] {
        menu->uMute();
        off->SetActive(false);
        on->SetActive(true);
    };
    off->SetActive(false);
    m.uMuteBtn = on;
    m.muteBtn = off;

    // Window buttons: wired once the windows exist (WireWindows).
    st.storeButton = Button(s, "StoreButton", p, At({1, 0.5f}, {-40, 260}, {360, 130}, {1, 0.5f}), "Shop",
                            nullptr, "STORE")
                         .object->GetComponent<engine::UiButton>();
    st.charactersButton = Button(s, "CharactersButton", p, At({1, 0.5f}, {-40, 110}, {360, 130}, {1, 0.5f}),
                                 "isMenuOn", nullptr, "CHARACTERS", kButtonColor, 48)
                              .object->GetComponent<engine::UiButton>();
    st.missionsButton = Button(s, "MissionsButton", p, At({1, 0.5f}, {-40, -40}, {360, 130}, {1, 0.5f}),
                               "MissionsOn", nullptr, "MISSIONS")
                            .object->GetComponent<engine::UiButton>();

    // Coins for adverts and the host's pages.
    st.rewardButton = Button(s, "RewardVideoButton", p, At({0, 0.5f}, {40, 260}, {360, 130}, {0, 0.5f}),
                             "RewardVideo", nullptr, "FREE COINS", kButtonColor, 48)
                          .object;
    Button(s, "GetCoinsButton", p, At({0, 0.5f}, {40, 110}, {360, 130}, {0, 0.5f}), "GetCoins", nullptr,
           "COINS AD", kButtonColor, 48);
    Button(s, "ShowMoreButton", p, At({0, 0.5f}, {40, -40}, {360, 130}, {0, 0.5f}), "ShowMore", nullptr,
           "MORE GAMES", kQuiet, 48);
    Button(s, "PrivacyButton", p, At({0, 0}, {40, 40}, {300, 100}, {0, 0}), "ShowYS", nullptr, "PRIVACY",
           kQuiet, 40);

    // Play, and the loading bar in its place.
    m.playButton = Button(
                       s, "PlayButton", p, At({0.5f, 0}, {0, 200}, {600, 200}, {0.5f, 0}), "Play",
                       [menu] { menu->Play(); }, "PLAY", kButtonColor, 96)
                       .object;
    GameObject& loading = Widget(s, "LoadingBar", p, At({0.5f, 0}, {0, 200}, {900, 200}, {0.5f, 0}));
    m.backgroundBar = &loading;
    m.lineBar =
        &Bar(s, "LoadingLine", &loading.transform(), At({0.5f, 0}, {0, 20}, {860, 60}, {0.5f, 0}), kGold);
    m.progressText = &Label(s, "LoadingText", &loading.transform(),
                            At({0.5f, 1}, {0, 0}, {860, 100}, {0.5f, 1}), "加载中 0%", 60);
    loading.SetActive(false);
}

void BuildStoreWindow(Scene& s, Transform* c, BuildState& st) {
    Menu& m = *st.menu;
    Menu* menu = &m;
    GameObject& store = Panel(s, "StoreWindow", c, Stretch(), kWindow, true);
    m.storeWindow = &store;
    Transform* w = &store.transform();
    Label(s, "StoreTitle", w, At({0.5f, 1}, {0, -80}, {900, 140}, {0.5f, 1}), "STORE", 110);
    Label(s, "CoinsCaption", w, Centre({-200, 620}, {360, 100}), "COINS", 60,
          engine::UiTextAlign::MiddleRight);
    m.coins = &Label(s, "CoinsLabel", w, Centre({200, 620}, {360, 100}), "0", 72,
                     engine::UiTextAlign::MiddleLeft, kGold);

    Label(s, "LifeCaption", w, Centre({-280, 440}, {400, 110}), "LIFE", 60, engine::UiTextAlign::MiddleLeft);
    Label(s, "LifePrice", w, Centre({80, 440}, {260, 110}), "1500", 60, engine::UiTextAlign::MiddleCenter,
          kGold);
    Button(
        s, "LifeBuyButton", w, Centre({350, 440}, {220, 110}), "LifesBuy", [menu] { menu->LifesBuy(); },
        "BUY");

    struct Row {
        const char* name;
        const char* tag; // the power-up whose icon the row shows
        const char* caption;
        const char* operation;
        void (Menu::*buy)();
        engine::UiImage* Menu::*bar;
        engine::UiText* Menu::*label;
    };
    const Row rows[] = {
        {"Magnet", "Magnet", "MAGNET", "MagnetUp", &Menu::MagnetUp, &Menu::magnetP, &Menu::tMagnit},
        {"Boots", "Bots", "JUMP BOOTS", "ShousUp", &Menu::ShousUp, &Menu::ShouseP, &Menu::tShouses},
        {"Flight", "Fly", "FLIGHT", "KoverUp", &Menu::KoverUp, &Menu::KoverP, &Menu::tKover},
        {"Double", "Star", "DOUBLE COINS", "DoubleUp", &Menu::DoubleUp, &Menu::dcP, &Menu::tdoublecoin},
    };
    float y = 230.0f;
    for (const Row& r : rows) {
        const std::string n = r.name;
        GameObject& row = Widget(s, n + "Row", w, Centre({0, y}, {960, 190}));
        Transform* rt = &row.transform();
        GameObject& icon = Widget(s, n + "Icon", rt, At({0, 0.5f}, {0, 0}, {150, 150}, {0, 0.5f}));
        icon.AddComponent<engine::UiImage>(
            engine::Sprite::CreateWhole(content::PickupIcon(r.tag), {0.5f, 0.5f}));
        Label(s, n + "Caption", rt, At({0, 1}, {180, 0}, {520, 80}, {0, 1}), r.caption, 52,
              engine::UiTextAlign::MiddleLeft);
        m.*r.bar = &Bar(s, n + "Bar", rt, At({0, 0}, {180, 20}, {520, 60}, {0, 0}), kGold);
        m.*r.label = &Label(s, n + "Price", rt, At({1, 1}, {0, 0}, {220, 80}, {1, 1}), "1000", 52,
                            engine::UiTextAlign::MiddleCenter, kGold);
        const auto buy = r.buy;
        Button(
            s, n + "UpButton", rt, At({1, 0}, {0, 10}, {220, 90}, {1, 0}), r.operation,
            [menu, buy] { (menu->*buy)(); }, "+");
        y -= 210.0f;
    }
    GameObject* mainPanel = m.mainPanel;
    GameObject* window = &store;
    Button(
        s, "StoreCloseButton", w, At({0.5f, 0}, {0, 80}, {400, 140}, {0.5f, 0}), "StoreOff",
        [mainPanel, window] {
            window->SetActive(false);
            mainPanel->SetActive(true);
        },
        "BACK", kQuiet);

    // Shown when a buy is refused.
    GameObject& refused = Panel(s, "ADPlane", w, Stretch(), kShade, true);
    m.ADPlane = &refused;
    Transform* a = &refused.transform();
    Label(s, "ADPlaneText", a, Centre({0, 120}, {900, 220}), "Not enough coins\n(or already Full!)", 64);
    GameObject* ad = &refused;
    Button(
        s, "ADPlaneCloseButton", a, Centre({0, -140}, {360, 140}), "ADPlaneOff",
        [ad] { ad->SetActive(false); }, "OK");
    refused.SetActive(false);
    store.SetActive(false);
}

void BuildCharacterStore(Scene& s, Transform* c, BuildState& st) {
    Menu& m = *st.menu;
    // No background: the turntable model in the middle of the screen is the browsing view.
    GameObject& shop = Widget(s, "CharacterStore", c, Stretch());
    m.characterStore = &shop;
    Transform* w = &shop.transform();
    Label(s, "CharacterTitle", w, At({0.5f, 1}, {0, -80}, {900, 140}, {0.5f, 1}), "CHARACTERS", 100);
    st.skinName = &Label(s, "SkinName", w, At({0.5f, 1}, {0, -230}, {900, 100}, {0.5f, 1}), "", 60);
    Button(s, "LeftArrow", w, At({0, 0.5f}, {40, 0}, {160, 220}, {0, 0.5f}), "lRow", nullptr, "<", kButtonColor,
           110);
    Button(s, "RightArrow", w, At({1, 0.5f}, {-40, 0}, {160, 220}, {1, 0.5f}), "rRow", nullptr, ">", kButtonColor,
           110);
    st.price = &Label(s, "Price", w, At({0.5f, 0}, {0, 470}, {600, 100}, {0.5f, 0}), "", 72,
                      engine::UiTextAlign::MiddleCenter, kGold);
    st.buyBtn =
        Button(s, "BuyButton", w, At({0.5f, 0}, {0, 300}, {480, 150}, {0.5f, 0}), "BuyButton", nullptr, "BUY")
            .object;
    st.buyBtn->SetActive(false);
    ButtonParts select = Button(s, "SelectButton", w, At({0.5f, 0}, {0, 300}, {480, 150}, {0.5f, 0}),
                                "SelectButton", nullptr, "Select");
    st.selectBtn = select.object;
    st.selectButtonText = select.caption;
    st.selectBtn->SetActive(false);
    Button(s, "CharacterCloseButton", w, At({0.5f, 0}, {0, 100}, {400, 140}, {0.5f, 0}), "isMenuOff", nullptr,
           "BACK", kQuiet);
    shop.SetActive(false);
}

void BuildMissionsPanel(Scene& s, Transform* c, BuildState& st) {
    Menu& m = *st.menu;
    GameObject& panel = Panel(s, "AchivementPanel", c, Stretch(), kWindow, true);
    st.missionsPanel = &panel;
    m.achivementPanel = &panel;
    Transform* w = &panel.transform();
    Label(s, "MissionsTitle", w, At({0.5f, 1}, {0, -50}, {900, 120}, {0.5f, 1}), "MISSIONS", 90);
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
    GameObject* mainPanel = m.mainPanel;
    GameObject* window = &panel;
    Button(
        s, "MissionsCloseButton", w, At({0.5f, 0}, {0, 50}, {400, 130}, {0.5f, 0}), "MissionsOff",
        [mainPanel, window] {
            window->SetActive(false);
            mainPanel->SetActive(true);
        },
        "BACK", kQuiet);
    // Hidden only after the creation entries have run (see HideAfterCreation).
}

void BuildPopups(Scene& s, Transform* c, BuildState& st) {
    Menu& m = *st.menu;
    Menu* menu = &m;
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
    Label(s, "QuitText", q, Centre({0, 200}, {900, 160}), "Quit the game?", 80);
    Button(
        s, "QuitYesButton", q, Centre({-220, -20}, {380, 150}), "Quit", [menu] { menu->Quit(); }, "QUIT");
    GameObject* mainPanel = m.mainPanel;
    GameObject* panel = &quit;
    Button(
        s, "QuitNoButton", q, Centre({220, -20}, {380, 150}), "QuitOff",
        [mainPanel, panel] {
            panel->SetActive(false);
            mainPanel->SetActive(true);
        },
        "BACK", kQuiet);
    quit.SetActive(false);
}

void BuildUi(Scene& s, BuildState& st) {
    GameObject& menuObject = s.CreateObject("Menu");
    st.menu = &menuObject.AddComponent<Menu>();

    GameObject& canvas = s.CreateObject("Canvas");
    canvas.AddComponent<engine::UiCanvas>(0);
    canvas.AddComponent<engine::UiRect>(Stretch());
    Transform* c = &canvas.transform();
    BuildMainPanel(s, c, st);
    BuildStoreWindow(s, c, st);
    BuildCharacterStore(s, c, st);
    BuildMissionsPanel(s, c, st);
    BuildPopups(s, c, st);

    // The main panel's window buttons: each hides the main panel and opens its window.
    Menu* menu = st.menu;
    st.storeButton->onClick = [menu] {
        menu->mainPanel->SetActive(false);
        menu->storeWindow->SetActive(true);
        menu->Shop();
    };
    st.missionsButton->onClick = [menu] {
        menu->mainPanel->SetActive(false);
        menu->achivementPanel->SetActive(true);
    };
}

void BuildSound(Scene& s, BuildState& st) {
    GameObject& sound = s.CreateObject("Sound");
    auto& music = sound.AddComponent<engine::AudioSource>();
    music.clip = GameMusic(true);
    music.loop = true;
    music.volume = 0.5f;
    music.playOnAwake = true;
    auto& manager = sound.AddComponent<AudiosManager>();
    manager.isMainMenu = true;
    manager.sourcebg = &music;
    manager.musicClips = {{GameSound("Push"), "Push", 0.75f}};
    // The sound buttons act on the same source, so muting in the menu also silences its effects.
    st.menu->bAudio = &music;
}

void Walk(GameObject& o, const std::function<void(GameObject&)>& visit) {
    visit(o);
    for (Transform* c : o.transform().children())
        Walk(c->gameObject(), visit);
}

void BuildMeta(Scene& s, BuildState& st) {
    Menu* menu = st.menu;

    // Missions: on the missions window itself, so that its first frame (which pays finished
    // missions) waits for the window to be opened. Created first: its creation writes the
    // first-launch defaults.
    auto& missions = st.missionsPanel->AddComponent<MissionsList>();
    auto fields = missions.Labels();
    for (std::size_t i = 0; i < fields.size(); ++i)
        *fields[i] = st.missionLabels[i];

    GameObject& giftObject = s.CreateObject("DailyGift");
    auto& gift = giftObject.AddComponent<DailyGift>();
    gift.giftText = st.giftText;
    gift.giftProgress = st.giftPanel;

    GameObject& shopObject = s.CreateObject("ShopMenu");
    auto& shop = shopObject.AddComponent<ShopMenu>();
    shop.noMenu = false;
    shop.skins = st.skins;
    shop.PlayerMesh = st.shown.root;
    shop.PlayerMeshMenu = st.companion.root;
    // The browsing view shows the turntable model, so its accessories hang there; the second
    // model wears the selection's.
    shop.krukMenu = st.browseAccessories.kruk;
    shop.capMenu = st.browseAccessories.cap;
    shop.spectMenu = st.browseAccessories.spectate;
    shop.kruk = st.selectedAccessories.kruk;
    shop.cap = st.selectedAccessories.cap;
    shop.spectate = st.selectedAccessories.spectate;
    shop.hair = st.hair;
    shop.sword = st.sword;
    shop.SkinName = st.skinName;
    shop.price = st.price;
    shop.selectButtonText = st.selectButtonText;
    shop.buyBtn = st.buyBtn;
    shop.selectBtn = st.selectBtn;
    shop.rewardWindow = st.rewardWindow;
    shop.rewardInfo = st.rewardInfo;
    shop.rewardButton = st.rewardButton;

    ShopMenu* sh = &shop;
    st.charactersButton->onClick = [menu, sh] {
        sh->isMenuOn();
        menu->mainPanel->SetActive(false);
        menu->characterStore->SetActive(true);
    };
    const std::pair<const char*, std::function<void()>> shopButtons[] = {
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
        {"RewardVideo", [sh] { sh->RewardVideo(); }},
        {"GetCoins", [sh] { sh->GetCoins(); }},
        {"ShowMore", [sh] { sh->ShowMore(); }},
        {"ShowYS", [sh] { sh->ShowYS(); }},
    };
    if (GameObject* canvas = s.FindByName("Canvas")) {
        Walk(*canvas, [&](GameObject& o) {
            auto* b = o.GetComponent<engine::UiButton>();
            if (!b || b->onClick) return;
            for (const auto& [op, action] : shopButtons) {
                if (b->operation == op) b->onClick = action;
            }
        });
    }

    GameObject& hider = s.CreateObject("HideAfterCreation");
    hider.AddComponent<HideAfterCreation>().targets = {st.missionsPanel};
}

} // namespace

std::vector<engine::SceneManager::BuildStep> MenuSceneSteps() {
    auto st = std::make_shared<BuildState>();
    return {
        [st](Scene& s) { BuildStage(s, *st); }, [st](Scene& s) { BuildUi(s, *st); },
        [st](Scene& s) { BuildSound(s, *st); }, [st](Scene& s) { BuildMeta(s, *st); },
        [](Scene& s) { ValidateMenuScene(s); },
    };
}

void BuildMenuScene(Scene& scene) {
    for (const auto& step : MenuSceneSteps())
        step(scene);
}

} // namespace scenes
