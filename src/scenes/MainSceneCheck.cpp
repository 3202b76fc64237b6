// The requirements a built run scene must meet before it is handed to the frame loop. Each
// problem names the object it was found on.

#include <functional>
#include <string>
#include <vector>

#include "flow/AudiosManager.h"
#include "flow/GameControll.h"
#include "pickups/itemAbsorb.h"
#include "platform/Animation.h"
#include "platform/Camera.h"
#include "platform/CharacterController.h"
#include "platform/GameObject.h"
#include "platform/UiButton.h"
#include "platform/UiImage.h"
#include "runner/AnimationManager.h"
#include "runner/Controller.h"
#include "scenes/MainScene.h"
#include "scenes/RunnerRig.h"
#include "world/CameraPos.h"
#include "world/CameraShake.h"
#include "world/Generation.h"
#include "world/ObRandom.h"
#include "world/ShaderSeting.h"
#include "world/ZombieController.h"

namespace scenes {

namespace {

using engine::GameObject;

std::string Q(const GameObject& o) { return "\"" + o.name() + "\""; }

void Walk(GameObject& o, const std::function<void(GameObject&)>& visit) {
    visit(o);
    for (engine::Transform* c : o.transform().children()) Walk(c->gameObject(), visit);
}

void CheckAnimations(GameObject& root, std::vector<std::string>& out) {
    Walk(root, [&](GameObject& o) {
        if (auto* a = o.GetComponent<engine::Animation>()) {
            for (const std::string& miss : a->MissingTargets()) out.push_back(Q(o) + ": animation target missing: " + miss);
        }
    });
}

// Builds a template into a scene that is never started, so it can be looked at whole.
void CheckTemplates(const char* what, GameObject& owner, const std::vector<engine::Prefab>& prefabs, bool obstacle,
                    std::vector<std::string>& out) {
    engine::Scene scratch("check", -1);
    for (std::size_t i = 0; i < prefabs.size(); ++i) {
        if (!prefabs[i].valid()) continue; // Generation::CheckSceneData reports it
        GameObject& root = prefabs[i].Build(scratch);
        const std::string where = Q(owner) + " " + what + "[" + std::to_string(i) + "] " + Q(root);
        CheckAnimations(root, out);
        if (!obstacle) continue;
        auto* ob = root.GetComponent<ObRandom>();
        if (!ob) {
            out.push_back(where + ": obstacle block without ObRandom");
            continue;
        }
        if (std::string e = ob->CheckSceneData(); !e.empty()) out.push_back(where + ": " + e);
        if (ob->coinLine.empty()) out.push_back(where + ": no coin line");
        if (ob->airCoin.IsNull()) out.push_back(where + ": no air coins");
    }
}

void CheckRunner(engine::Scene& s, std::vector<std::string>& out) {
    GameObject* player = s.FindWithTag("Player");
    if (!player) {
        out.push_back("no object tagged \"Player\"");
        return;
    }
    const std::string p = Q(*player);
    auto* controller = player->GetComponent<Controller>();
    auto* manager = player->GetComponent<AnimationManager>();
    auto* anim = player->GetComponent<engine::Animation>();
    auto* pickups = player->GetComponent<itemAbsorb>();
    if (!player->GetComponent<engine::CharacterController>()) out.push_back(p + ": no CharacterController");
    if (!controller) out.push_back(p + ": no Controller");
    if (!manager) out.push_back(p + ": no AnimationManager");
    if (!anim) out.push_back(p + ": no Animation");
    if (!pickups) out.push_back(p + ": no itemAbsorb");
    if (!player->transform().Find("ShadowPlane")) out.push_back(p + ": no child \"ShadowPlane\"");
    if (controller) {
        const std::pair<const char*, GameObject*> refs[] = {
            {"raycast", controller->raycast},           {"dieEffect", controller->dieEffect},
            {"shieldEffect", controller->shieldEffect}, {"jpuckObject", controller->jpuckObject},
            {"magnetObject", controller->magnetObject}, {"lTap", controller->lTap},
            {"rTap", controller->rTap},                 {"planeObject", controller->planeObject}};
        for (const auto& [field, obj] : refs) {
            if (!obj) out.push_back(p + ": Controller." + field + " is not set");
        }
        if (controller->raycast && !controller->raycast->transform().IsChildOf(player->transform()))
            out.push_back(p + ": Controller.raycast is not below the character");
    }
    if (manager && anim) {
        const AnimationSet* sets[] = {
            &manager->idleAnimation,      &manager->idleAnimation2,      &manager->selectAnimation,
            &manager->runAnimation,       &manager->turnLeftAnimation,   &manager->turnRightAnimation,
            &manager->rollAnimation,      &manager->jumpStartAnimation,  &manager->jumpStartAnimation2,
            &manager->jumpLoopAnimation,  &manager->jumpEndAnimation,    &manager->flyAnimation,
            &manager->flyUpAnimation,     &manager->flyLeftAnimation,    &manager->flyRightAnimation,
            &manager->planeAnimation,     &manager->planeUpAnimation,    &manager->planeLeftAnimation,
            &manager->planeRightAnimation, &manager->lavaAnimation,      &manager->dieAnimation};
        for (const AnimationSet* set : sets) {
            if (!anim->GetClip(set->animation))
                out.push_back(p + ": AnimationManager asks for clip \"" + set->animation + "\" that the Animation lacks");
        }
    }
    if (pickups) {
        const std::pair<const char*, const engine::Prefab*> prefabs[] = {
            {"prefCoinDie", &pickups->prefCoinDie},     {"preftapDie", &pickups->preftapDie},
            {"prefdoubleDie", &pickups->prefdoubleDie}, {"prefmagnetDie", &pickups->prefmagnetDie},
            {"pwEntry", &pickups->pwEntry},             {"itemEffectObject", &pickups->itemEffectObject}};
        for (const auto& [field, prefab] : prefabs) {
            if (!prefab->valid()) out.push_back(p + ": itemAbsorb." + field + " has no template");
        }
        if (pickups->pwEntry.valid()) {
            engine::Scene scratch("check", -1);
            GameObject& entry = pickups->pwEntry.Build(scratch);
            for (const char* child : {"Icon2", "Icon"}) {
                engine::Transform* c = entry.transform().Find(child);
                if (!c || !c->gameObject().GetComponent<engine::UiImage>())
                    out.push_back(p + ": itemAbsorb.pwEntry " + Q(entry) + " has no child \"" + child +
                                  "\" with an image");
            }
        }
        for (std::string_view field : itemAbsorb::TextureFieldNames()) {
            const auto* tex = pickups->TextureField(field);
            if (!tex || !*tex) out.push_back(p + ": itemAbsorb." + std::string(field) + " has no texture");
        }
        if (!pickups->itemEffectMaterial) out.push_back(p + ": itemAbsorb.itemEffectMaterial is not set");
        if (!pickups->pwList) out.push_back(p + ": itemAbsorb.pwList is not set");
        if (!pickups->infoWindow || !pickups->infoImage || !pickups->infoText)
            out.push_back(p + ": itemAbsorb's pop-up window (infoWindow, infoImage, infoText) is not set");
    }
    CheckAnimations(*player, out);
}

void CheckTrack(engine::Scene& s, std::vector<std::string>& out) {
    auto* gen = s.FindObjectOfType<Generation>();
    if (!gen) {
        out.push_back("no object with Generation");
        return;
    }
    if (std::string e = gen->CheckSceneData(); !e.empty()) out.push_back(e);
    CheckTemplates("buildPrefs", gen->gameObject(), gen->buildPrefs, false, out);
    CheckTemplates("obstraclePrefs", gen->gameObject(), gen->obstraclePrefs, true, out);
    if (gen->floorPref.valid()) CheckTemplates("floorPref", gen->gameObject(), {gen->floorPref}, false, out);
}

void CheckSound(engine::Scene& s, std::vector<std::string>& out) {
    auto* sound = s.FindObjectOfType<AudiosManager>();
    if (!sound) {
        out.push_back("no object with AudiosManager");
        return;
    }
    const std::string where = Q(sound->gameObject());
    if (!sound->sourcebg) out.push_back(where + ": AudiosManager.sourcebg is not set");
    for (const char* name : {"Swipe", "Hit", "Jump", "Zomb", "Coin", "Power", "Life", "Item", "Push"}) {
        const auto i = static_cast<std::size_t>(sound->FindSound(name));
        if (i >= sound->musicClips.size()) out.push_back(where + ": no sound named \"" + name + "\"");
        else if (!sound->musicClips[i].audioClip) out.push_back(where + ": sound \"" + std::string(name) + "\" has no clip");
    }
}

void CheckFlow(engine::Scene& s, std::vector<std::string>& out) {
    auto* gc = s.FindObjectOfType<GameControll>();
    if (!gc) {
        out.push_back("no object with GameControll");
        return;
    }
    const std::string where = Q(gc->gameObject()) + ": GameControll.";
    const std::pair<const char*, const void*> refs[] = {
        {"coine", gc->coine},           {"distance", gc->distance},           {"potatoCount", gc->potatoCount},
        {"goCoin", gc->goCoin},         {"goScore", gc->goScore},             {"goBScore", gc->goBScore},
        {"MainMenuPanel", gc->MainMenuPanel}, {"GameOverPanel", gc->GameOverPanel}, {"powerPanel", gc->powerPanel},
        {"SaveLifePanel", gc->SaveLifePanel}, {"saveButton", gc->saveButton}};
    for (const auto& [field, ptr] : refs) {
        if (!ptr) out.push_back(where + field + " is not set");
    }
    for (std::size_t i = 0; i < gc->starsRate.size(); ++i) {
        if (!gc->starsRate[i]) out.push_back(where + "starsRate[" + std::to_string(i) + "] is not set");
    }
    if (gc->saveButton && !gc->saveButton->GetComponent<engine::UiImage>())
        out.push_back(Q(*gc->saveButton) + ": the revive button has no image");

    std::vector<std::string> operations;
    if (GameObject* canvas = s.FindByName("Canvas")) {
        Walk(*canvas, [&](GameObject& o) {
            if (auto* b = o.GetComponent<engine::UiButton>()) operations.push_back(b->operation);
        });
    }
    for (const char* op : {"isPause", "isContinue", "isRestart", "isMainMenu", "SaveLife", "Fuhuo"}) {
        if (std::find(operations.begin(), operations.end(), op) == operations.end())
            out.push_back("\"Canvas\": no button bound to \"" + std::string(op) + "\"");
    }
}

void CheckCameraAndActors(engine::Scene& s, std::vector<std::string>& out) {
    auto* follow = s.FindObjectOfType<CameraPos>();
    auto* shake = s.FindObjectOfType<CameraShake>();
    GameObject* cam = s.mainCamera();
    if (!follow) out.push_back("no object with CameraPos");
    if (!shake) out.push_back("no object with CameraShake");
    if (!cam || !cam->GetComponent<engine::Camera>()) out.push_back("the scene has no main camera with a Camera");
    if (follow && shake &&
        (&shake->gameObject() == &follow->gameObject() || !shake->transform().IsChildOf(follow->transform())))
        out.push_back(Q(shake->gameObject()) + ": CameraShake must sit below the CameraPos node " +
                      Q(follow->gameObject()));
    if (shake && cam && !cam->transform().IsChildOf(shake->transform()))
        out.push_back(Q(*cam) + ": the main camera is not below the shaken node " + Q(shake->gameObject()));

    if (auto* z = s.FindObjectOfType<ZombieController>()) {
        auto* a = z->gameObject().GetComponent<engine::Animation>();
        for (const char* clip : {"ZombieRun", "ZombieAttack"}) {
            if (!a || !a->GetClip(clip)) out.push_back(Q(z->gameObject()) + ": no clip \"" + clip + "\"");
        }
        if (!z->meshZombie) out.push_back(Q(z->gameObject()) + ": ZombieController.meshZombie is not set");
        CheckAnimations(z->gameObject(), out);
    } else {
        out.push_back("no object with ZombieController");
    }
    if (auto* bend = s.FindObjectOfType<ShaderSeting>()) {
        if (bend->blocksMaterialList.empty()) out.push_back(Q(bend->gameObject()) + ": ShaderSeting has no materials");
    } else {
        out.push_back("no object with ShaderSeting");
    }
}

} // namespace

std::vector<std::string> CheckMainScene(engine::Scene& scene) {
    std::vector<std::string> out;
    CheckTrack(scene, out);
    CheckRunner(scene, out);
    CheckCameraAndActors(scene, out);
    CheckFlow(scene, out);
    CheckSound(scene, out);
    return out;
}

} // namespace scenes
