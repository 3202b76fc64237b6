/*
 * Builds the menu scene in five ordered steps: stage and characters, interface, sound, game
 * behaviours with their button wiring, then a check that throws if a requirement is broken. The
 * first four steps share one BuildState, which the earlier ones fill with pointers to what they
 * made and the later ones read to join behaviours to widgets and models. The steps can be run one
 * at a time from the returned list or all at once through BuildMenuScene.
 */
#include "scenes/MenuScene.h"

#include <memory>
#include <string>

#include "content/PickupArt.h"
#include "flow/AudiosManager.h"
#include "flow/Menu.h"
#include "meta/DailyGift.h"
#include "meta/MissionsList.h"
#include "meta/ShopMenu.h"
#include "platform/Audio.h"
#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/Material.h"
#include "platform/UiText.h"
#include "scenes/HideAfterCreation.h"
#include "scenes/MenuCameraFit.h"
#include "scenes/MenuCharacter.h"
#include "scenes/MenuUi.h"
#include "scenes/SceneError.h"
#include "scenes/SceneKit.h"

namespace scenes {

namespace {

using engine::GameObject;
using engine::Scene;

// What the builders hand on to later steps.
struct BuildState {
    // Filled by BuildUi; BuildSound and BuildMeta dereference its pointers, so neither can run
    // before it.
    MenuUiParts ui;
    MenuCharacterParts character;
};

void BuildStage(Scene& s, BuildState& st) {
    GameObject& cam = MakeNode(s, "MainCamera", nullptr, {0.0f, 1.9f, 4.6f});
    cam.transform().SetLocalEulerAngles({8.0f, 180.0f, 0.0f});
    auto& camera = cam.AddComponent<engine::Camera>();
    camera.fieldOfView = 50.0f;
    camera.backgroundColor = {0.45f, 0.7f, 0.95f, 1.0f};
    auto& fit = cam.AddComponent<MenuCameraFit>();
    fit.camera = &camera;
    // Copied from the camera, so the field of view has to be set above this line.
    fit.verticalFov = camera.fieldOfView;
    s.SetMainCamera(&cam);

    // One material serves the ground, the pedestal and the buildings; the boxes differ only in the
    // colour passed with each.
    auto ground = std::make_shared<engine::Material>("Unlit", "MenuGround");
    MakeBox(s, "Ground", nullptr, {0.0f, -0.25f, 0.0f}, {14.0f, 0.5f, 10.0f}, {0.35f, 0.6f, 0.3f, 1.0f},
            ground);
    MakeBox(s, "Pedestal", nullptr, {0.0f, 0.1f, 0.0f}, {1.6f, 0.2f, 1.6f}, {0.8f, 0.75f, 0.65f, 1.0f},
            ground);
    for (int i = 0; i < 5; ++i) {
        const float x = -6.0f + 3.0f * static_cast<float>(i);
        // The remainder gives heights 2, 5, 4, 3 and 2 for i from 0 to 4. Each box is centred at
        // half its height, so its base rests on y = 0, the top of the ground (-0.25 + 0.25).
        const float h = 2.0f + static_cast<float>((i * 7) % 4);
        MakeBox(s, "Building" + std::to_string(i), nullptr, {x, h * 0.5f, -4.0f}, {2.4f, h, 2.0f},
                ColorFromName("MenuBuilding" + std::to_string(i)), ground);
    }

    st.character = BuildMenuCharacters(s);
}

void BuildUi(Scene& s, BuildState& st) {
    st.ui = BuildMenuUi(s);
}

void BuildSound(Scene& s, BuildState& st) {
    GameObject& sound = s.CreateObject("Sound");
    auto& music = sound.AddComponent<engine::AudioSource>();
    music.clip = GameMusic(true);
    music.loop = true;
    music.volume = 0.5f;
    music.playOnAwake = true;
    auto& manager = sound.AddComponent<AudiosManager>();
    // CheckRequiredBehaviours reports a menu scene where this is not set.
    manager.isMainMenu = true;
    manager.sourcebg = &music;
    manager.musicClips = {{GameSound("Push"), "Push", 0.75f}};
    // The sound buttons act on the same source, so muting in the menu also silences its effects.
    st.ui.menu->bAudio = &music;
}

void BuildMeta(Scene& s, BuildState& st) {
    // Missions: on the missions window itself, so that its first frame (which pays finished
    // missions) waits for the window to be opened. Created first: its creation writes the
    // first-launch defaults.
    auto& missions = st.ui.missionsPanel->AddComponent<MissionsList>();
    // Labels() hands out pointers to the list's own label fields, so the loop writes through them.
    // Labels are paired by index alone: BuildMissionsPanel fills missionLabels in the order of
    // CollectibleCatalogue::Rows(), and the fields must follow that same order or progress shows
    // on the wrong row.
    auto fields = missions.Labels();
    for (std::size_t i = 0; i < fields.size(); ++i)
        *fields[i] = st.ui.missionLabels[i];

    GameObject& giftObject = s.CreateObject("DailyGift");
    auto& gift = giftObject.AddComponent<DailyGift>();
    gift.giftText = st.ui.giftText;
    gift.giftProgress = st.ui.giftPanel;

    GameObject& shopObject = s.CreateObject("ShopMenu");
    auto& shop = shopObject.AddComponent<ShopMenu>();
    shop.noMenu = false;
    shop.skins = st.character.skins;
    shop.PlayerMesh = st.character.shown;
    shop.PlayerMeshMenu = st.character.companion;
    // The browsing view shows the turntable model, so its accessories hang there; the second
    // model wears the selection's.
    shop.krukMenu = st.character.browseAccessories.kruk;
    shop.capMenu = st.character.browseAccessories.cap;
    shop.spectMenu = st.character.browseAccessories.spectate;
    shop.kruk = st.character.selectedAccessories.kruk;
    shop.cap = st.character.selectedAccessories.cap;
    shop.spectate = st.character.selectedAccessories.spectate;
    shop.hair = st.character.hair;
    shop.sword = st.character.sword;
    shop.SkinName = st.ui.skinName;
    shop.price = st.ui.price;
    shop.selectButtonText = st.ui.selectButtonText;
    shop.buyBtn = st.ui.buyBtn;
    shop.selectBtn = st.ui.selectBtn;
    shop.rewardWindow = st.ui.rewardWindow;
    shop.rewardInfo = st.ui.rewardInfo;
    shop.rewardButton = st.ui.rewardButton;

    // The button actions keep the shop's address and copies of several panel pointers taken now,
    // so the interface must be complete at this point and the shop must outlive the buttons.
    WireMenuButtons(st.ui, shop);

    GameObject& hider = s.CreateObject("HideAfterCreation");
    // BuildUi leaves this window active while it hides the other windows as it makes them.
    hider.AddComponent<HideAfterCreation>().targets = {st.ui.missionsPanel};
}

} // namespace

// Each of the first four steps holds a share of the state, which therefore lives as long as any of
// them does. They must run in list order.
std::vector<engine::SceneManager::BuildStep> MenuSceneSteps() {
    auto st = std::make_shared<BuildState>();
    return {
        [st](Scene& s) { BuildStage(s, *st); }, [st](Scene& s) { BuildUi(s, *st); },
        [st](Scene& s) { BuildSound(s, *st); }, [st](Scene& s) { BuildMeta(s, *st); },
        [](Scene& s) { ValidateMenuScene(s); },
    };
}

// The results are dropped here; the builders later ask for the same music, sound and icon by the
// same arguments, so a changed name must be changed in both places.
void MakeMenuSceneAssets() {
    GameMusic(true);
    GameSound("Push");
    // Every pickup's model and icon are made together; the coin counter shows the coin's icon.
    content::PickupIcon("Coin");
}

void BuildMenuScene(Scene& scene) {
    for (const auto& step : MenuSceneSteps())
        step(scene);
}

// Gathers every problem before throwing, so one error lists them all.
void ValidateMenuScene(Scene& scene) {
    std::vector<std::string> problems = CheckMenuScene(scene);
    if (!problems.empty()) throw SceneError(problems);
}

} // namespace scenes
