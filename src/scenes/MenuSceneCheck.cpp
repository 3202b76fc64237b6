// The requirements a built menu scene must meet before it is handed to the frame loop: each
// behaviour's own (Behaviour::CheckSceneData), then what the menu needs of the scene as a whole.
// Each problem names the object it was found on.

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "flow/AudiosManager.h"
#include "flow/Menu.h"
#include "meta/DailyGift.h"
#include "meta/MissionsList.h"
#include "meta/ShopMenu.h"
#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/SceneDataCheck.h"
#include "platform/UiButton.h"
#include "runner/AnimationManager.h"
#include "runner/CharRotate.h"
#include "scenes/MenuScene.h"

namespace scenes {

namespace {

using engine::GameObject;
using engine::Scene;
using engine::SceneDataCheck;
using engine::Transform;

void Walk(GameObject& o, const std::function<void(GameObject&)>& visit) {
    visit(o);
    for (Transform* c : o.transform().children())
        Walk(c->gameObject(), visit);
}

// The behaviours the menu needs, and the menu variant of those that serve both scenes.
void CheckRequiredBehaviours(Scene& s, SceneDataCheck& out) {
    if (!s.FindObjectOfType<Menu>()) out.Add("no object with Menu");
    if (auto* sound = s.FindObjectOfType<AudiosManager>()) {
        if (!sound->isMainMenu)
            out.Add(sound->gameObject(), "AudiosManager.isMainMenu must be set in the menu scene");
    } else {
        out.Add("no object with AudiosManager");
    }
    if (!s.mainCamera() || !s.mainCamera()->GetComponent<engine::Camera>())
        out.Add("the scene has no main camera with a Camera");
    if (!s.FindObjectOfType<CharRotate>()) out.Add("no object with CharRotate");
    if (auto* manager = s.FindObjectOfType<AnimationManager>()) {
        if (!manager->isMenu)
            out.Add(manager->gameObject(), "AnimationManager.isMenu must be set in the menu scene");
    } else {
        out.Add("no object with AnimationManager");
    }

    Menu* menu = s.FindObjectOfType<Menu>();
    // The missions window starts hidden, so look for the list through the menu's field.
    if (!menu || !menu->achivementPanel || !menu->achivementPanel->GetComponentInChildren<MissionsList>())
        out.Add("no MissionsList in the missions window (Menu.achivementPanel)");
    if (!s.FindObjectOfType<DailyGift>()) out.Add("no object with DailyGift");
    if (auto* shop = s.FindObjectOfType<ShopMenu>()) {
        if (shop->noMenu) out.Add(shop->gameObject(), "ShopMenu.noMenu must be clear in the menu scene");
    } else {
        out.Add("no object with ShopMenu");
    }
}

void CheckButtons(Scene& s, SceneDataCheck& out) {
    std::vector<std::string> bound;
    GameObject* canvas = s.FindByName("Canvas");
    if (!canvas) {
        out.Add("no object named " + SceneDataCheck::Quote("Canvas"));
        return;
    }
    Walk(*canvas, [&](GameObject& o) {
        if (auto* b = o.GetComponent<engine::UiButton>()) {
            if (!b->onClick)
                out.Add(o, "button " + SceneDataCheck::Quote(b->operation) + " is bound to nothing");
            bound.push_back(b->operation);
        }
    });
    for (const char* op :
         {"Play",     "Quit",      "Mute",        "uMute",     "Shop",         "LifesBuy", "MagnetUp",
          "ShousUp",  "KoverUp",   "DoubleUp",    "BuyButton", "SelectButton", "lRow",     "rRow",
          "isMenuOn", "isMenuOff", "RewardVideo", "GetCoins",  "ShowMore",     "ShowYS"}) {
        if (std::find(bound.begin(), bound.end(), op) == bound.end())
            out.Add(*canvas, "no button bound to " + SceneDataCheck::Quote(op));
    }
}

} // namespace

std::vector<std::string> CheckMenuScene(Scene& scene) {
    SceneDataCheck out;
    out.CheckBehaviours(scene);
    CheckRequiredBehaviours(scene, out);
    CheckButtons(scene, out);
    return out.problems();
}


} // namespace scenes
