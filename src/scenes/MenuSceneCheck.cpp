// The requirements a built menu scene must meet before it is handed to the frame loop. Each
// problem names the object it was found on.

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "flow/AudiosManager.h"
#include "flow/Menu.h"
#include "meta/DailyGift.h"
#include "meta/MissionsList.h"
#include "meta/ShopMenu.h"
#include "pickups/CollectibleCatalogue.h"
#include "platform/Animation.h"
#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/MeshRenderer.h"
#include "platform/UiButton.h"
#include "platform/UiImage.h"
#include "runner/AnimationManager.h"
#include "runner/CharRotate.h"
#include "scenes/MenuScene.h"
#include "scenes/SceneError.h"

namespace scenes {

namespace {

using engine::GameObject;
using engine::Scene;
using engine::Transform;

std::string Q(const GameObject& o) {
    return "\"" + o.name() + "\"";
}

void Walk(GameObject& o, const std::function<void(GameObject&)>& visit) {
    visit(o);
    for (Transform* c : o.transform().children())
        Walk(c->gameObject(), visit);
}

void CheckMenu(Scene& s, std::vector<std::string>& out) {
    Menu* m = s.FindObjectOfType<Menu>();
    if (!m) {
        out.push_back("no object with Menu");
        return;
    }
    const std::string where = Q(m->gameObject()) + ": Menu.";
    const std::pair<const char*, const void*> refs[] = {{"mainPanel", m->mainPanel},
                                                        {"quitPanel", m->quitPanel},
                                                        {"achivementPanel", m->achivementPanel},
                                                        {"storeWindow", m->storeWindow},
                                                        {"characterStore", m->characterStore},
                                                        {"bAudio", m->bAudio},
                                                        {"uMuteBtn", m->uMuteBtn},
                                                        {"muteBtn", m->muteBtn},
                                                        {"coins", m->coins},
                                                        {"playButton", m->playButton},
                                                        {"backgroundBar", m->backgroundBar},
                                                        {"lineBar", m->lineBar},
                                                        {"progressText", m->progressText},
                                                        {"magnetP", m->magnetP},
                                                        {"ShouseP", m->ShouseP},
                                                        {"KoverP", m->KoverP},
                                                        {"dcP", m->dcP},
                                                        {"tMagnit", m->tMagnit},
                                                        {"tShouses", m->tShouses},
                                                        {"tKover", m->tKover},
                                                        {"tdoublecoin", m->tdoublecoin},
                                                        {"ADPlane", m->ADPlane}};
    for (const auto& [field, ptr] : refs) {
        if (!ptr) out.push_back(where + field + " is not set");
    }
    if (m->lineBar && m->lineBar->fillMethod == engine::UiFillMethod::None)
        out.push_back(Q(m->lineBar->gameObject()) + ": the loading bar's image has no fill method");
    if (m->playButton && m->backgroundBar &&
        m->backgroundBar->transform().IsChildOf(m->playButton->transform()))
        out.push_back(Q(*m->backgroundBar) +
                      ": the loading bar must not sit below the play button it replaces");
}

void CheckSound(Scene& s, std::vector<std::string>& out) {
    auto* sound = s.FindObjectOfType<AudiosManager>();
    if (!sound) {
        out.push_back("no object with AudiosManager");
        return;
    }
    const std::string where = Q(sound->gameObject());
    if (!sound->isMainMenu) out.push_back(where + ": AudiosManager.isMainMenu must be set in the menu scene");
    if (!sound->sourcebg) out.push_back(where + ": AudiosManager.sourcebg is not set");
    const auto i = static_cast<std::size_t>(sound->FindSound("Push"));
    if (i >= sound->musicClips.size())
        out.push_back(where + ": no sound named \"Push\"");
    else if (!sound->musicClips[i].audioClip)
        out.push_back(where + ": sound \"Push\" has no clip");
}

void CheckCharacter(Scene& s, std::vector<std::string>& out) {
    if (!s.mainCamera() || !s.mainCamera()->GetComponent<engine::Camera>())
        out.push_back("the scene has no main camera with a Camera");
    auto* turn = s.FindObjectOfType<CharRotate>();
    if (!turn)
        out.push_back("no object with CharRotate");
    else if (!turn->Player)
        out.push_back(Q(turn->gameObject()) + ": CharRotate.Player is not set");
    auto* manager = s.FindObjectOfType<AnimationManager>();
    if (!manager) {
        out.push_back("no object with AnimationManager");
        return;
    }
    const std::string p = Q(manager->gameObject());
    if (!manager->isMenu) out.push_back(p + ": AnimationManager.isMenu must be set in the menu scene");
    auto* anim = manager->gameObject().GetComponent<engine::Animation>();
    if (!anim) {
        out.push_back(p + ": no Animation");
        return;
    }
    for (const AnimationSet* set :
         {&manager->idleAnimation, &manager->idleAnimation2, &manager->selectAnimation}) {
        if (!anim->GetClip(set->animation))
            out.push_back(p + ": AnimationManager asks for clip \"" + set->animation +
                          "\" that the Animation lacks");
    }
    for (const std::string& miss : anim->MissingTargets())
        out.push_back(p + ": animation target missing: " + miss);
}

void CheckMeta(Scene& s, std::vector<std::string>& out) {
    Menu* menu = s.FindObjectOfType<Menu>();
    // The missions window starts hidden, so look for the list through the menu's field.
    MissionsList* missions = menu && menu->achivementPanel
                                 ? menu->achivementPanel->GetComponentInChildren<MissionsList>()
                                 : nullptr;
    if (!missions) {
        out.push_back("no MissionsList in the missions window (Menu.achivementPanel)");
    } else {
        const auto labels = missions->Labels();
        for (std::size_t i = 0; i < labels.size(); ++i) {
            if (!*labels[i])
                out.push_back(Q(missions->gameObject()) + ": MissionsList label of \"" +
                              std::string(CollectibleCatalogue::Rows()[i].tag) + "\" is not set");
        }
    }

    auto* gift = s.FindObjectOfType<DailyGift>();
    if (!gift) {
        out.push_back("no object with DailyGift");
    } else {
        if (!gift->giftText) out.push_back(Q(gift->gameObject()) + ": DailyGift.giftText is not set");
        if (!gift->giftProgress) out.push_back(Q(gift->gameObject()) + ": DailyGift.giftProgress is not set");
    }

    auto* shop = s.FindObjectOfType<ShopMenu>();
    if (!shop) {
        out.push_back("no object with ShopMenu");
        return;
    }
    const std::string where = Q(shop->gameObject()) + ": ShopMenu.";
    if (shop->noMenu) out.push_back(where + "noMenu must be clear in the menu scene");
    if (shop->skins.size() != static_cast<std::size_t>(ShopMenu::kCharacterCount))
        out.push_back(where + "skins holds " + std::to_string(shop->skins.size()) + " textures, not " +
                      std::to_string(ShopMenu::kCharacterCount));
    for (std::size_t i = 0; i < shop->skins.size(); ++i) {
        if (!shop->skins[i]) out.push_back(where + "skins[" + std::to_string(i) + "] is empty");
    }
    const std::pair<const char*, const void*> refs[] = {{"PlayerMesh", shop->PlayerMesh},
                                                        {"PlayerMeshMenu", shop->PlayerMeshMenu},
                                                        {"kruk", shop->kruk},
                                                        {"cap", shop->cap},
                                                        {"spectate", shop->spectate},
                                                        {"krukMenu", shop->krukMenu},
                                                        {"capMenu", shop->capMenu},
                                                        {"spectMenu", shop->spectMenu},
                                                        {"hair", shop->hair},
                                                        {"sword", shop->sword},
                                                        {"SkinName", shop->SkinName},
                                                        {"price", shop->price},
                                                        {"selectButtonText", shop->selectButtonText},
                                                        {"buyBtn", shop->buyBtn},
                                                        {"selectBtn", shop->selectBtn},
                                                        {"rewardWindow", shop->rewardWindow},
                                                        {"rewardInfo", shop->rewardInfo},
                                                        {"rewardButton", shop->rewardButton}};
    for (const auto& [field, ptr] : refs) {
        if (!ptr) out.push_back(where + field + " is not set");
    }
    for (GameObject* model : {shop->PlayerMesh, shop->PlayerMeshMenu}) {
        if (model && !model->GetComponentInChildren<engine::MeshRenderer>())
            out.push_back(Q(*model) + ": a character model without a renderer cannot be dressed");
    }
}

void CheckButtons(Scene& s, std::vector<std::string>& out) {
    std::vector<std::string> bound;
    GameObject* canvas = s.FindByName("Canvas");
    if (!canvas) {
        out.push_back("no object named \"Canvas\"");
        return;
    }
    Walk(*canvas, [&](GameObject& o) {
        if (auto* b = o.GetComponent<engine::UiButton>()) {
            if (!b->onClick) out.push_back(Q(o) + ": button \"" + b->operation + "\" is bound to nothing");
            bound.push_back(b->operation);
        }
    });
    for (const char* op :
         {"Play",     "Quit",      "Mute",        "uMute",     "Shop",         "LifesBuy", "MagnetUp",
          "ShousUp",  "KoverUp",   "DoubleUp",    "BuyButton", "SelectButton", "lRow",     "rRow",
          "isMenuOn", "isMenuOff", "RewardVideo", "GetCoins",  "ShowMore",     "ShowYS"}) {
        if (std::find(bound.begin(), bound.end(), op) == bound.end())
            out.push_back("\"Canvas\": no button bound to \"" + std::string(op) + "\"");
    }
}

} // namespace

std::vector<std::string> CheckMenuScene(Scene& scene) {
    std::vector<std::string> out;
    CheckMenu(scene, out);
    CheckSound(scene, out);
    CheckCharacter(scene, out);
    CheckMeta(scene, out);
    CheckButtons(scene, out);
    return out;
}

void ValidateMenuScene(Scene& scene) {
    std::vector<std::string> problems = CheckMenuScene(scene);
    if (!problems.empty()) throw SceneError(problems);
}

} // namespace scenes
