// The requirements a built run scene must meet before it is handed to the frame loop: each
// behaviour's own (Behaviour::CheckSceneData), then what the run needs of the scene as a whole.
// Each problem names the object it was found on.

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "flow/AudiosManager.h"
#include "flow/GameControll.h"
#include "pickups/itemAbsorb.h"
#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/SceneDataCheck.h"
#include "platform/UiButton.h"
#include "runner/AnimationManager.h"
#include "runner/Controller.h"
#include "scenes/MainScene.h"
#include "state/Common.h"
#include "world/CameraPos.h"
#include "world/CameraShake.h"
#include "world/Generation.h"
#include "world/ShaderSeting.h"
#include "world/ZombieController.h"

namespace scenes {

namespace {

using engine::GameObject;
using engine::SceneDataCheck;

// Depth first: a node is visited before its children, and the active state is not tested here, so
// hidden panels do not stop the descent.
void Walk(GameObject& o, const std::function<void(GameObject&)>& visit) {
    visit(o);
    for (engine::Transform* c : o.transform().children()) Walk(c->gameObject(), visit);
}

// The character is one object carrying the runner's behaviours.
void CheckRunner(engine::Scene& s, SceneDataCheck& out) {
    GameObject* player = s.FindWithTag(tags::kPlayer);
    // The component checks below dereference the player, so its absence is reported as one problem
    // and they are skipped.
    if (!player) {
        out.Add("no object tagged \"Player\"");
        return;
    }
    if (!player->GetComponent<Controller>()) out.Add(*player, "no Controller");
    if (!player->GetComponent<AnimationManager>()) out.Add(*player, "no AnimationManager");
    if (!player->GetComponent<itemAbsorb>()) out.Add(*player, "no itemAbsorb");
}

// Each absent type adds its own problem, without an object to name, so a single pass can report
// several.
void CheckRequiredBehaviours(engine::Scene& s, SceneDataCheck& out) {
    if (!s.FindObjectOfType<Generation>()) out.Add("no object with Generation");
    if (!s.FindObjectOfType<ZombieController>()) out.Add("no object with ZombieController");
    if (!s.FindObjectOfType<ShaderSeting>()) out.Add("no object with ShaderSeting");
    if (!s.FindObjectOfType<GameControll>()) out.Add("no object with GameControll");
    if (!s.FindObjectOfType<AudiosManager>()) out.Add("no object with AudiosManager");
}

// The camera follows the character through a shaken node: follow node, shaken node below it,
// camera below that.
void CheckCameraRig(engine::Scene& s, SceneDataCheck& out) {
    auto* follow = s.FindObjectOfType<CameraPos>();
    auto* shake = s.FindObjectOfType<CameraShake>();
    GameObject* cam = s.mainCamera();
    if (!follow) out.Add("no object with CameraPos");
    if (!shake) out.Add("no object with CameraShake");
    if (!cam || !cam->GetComponent<engine::Camera>()) out.Add("the scene has no main camera with a Camera");
    // Both nodes must exist, since a missing one is already reported above. The same-object test
    // stands on its own, so the result does not depend on whether IsChildOf counts a node as its
    // own child. The built chain CameraRig, CameraShake, MainCamera passes.
    if (follow && shake &&
        (&shake->gameObject() == &follow->gameObject() || !shake->transform().IsChildOf(follow->transform())))
        out.Add(shake->gameObject(), "CameraShake must sit below the CameraPos node " +
                                         SceneDataCheck::Quote(follow->gameObject().name()));
    // Needs only the shaken node and the camera, so it still runs when CameraPos is missing.
    if (shake && cam && !cam->transform().IsChildOf(shake->transform()))
        out.Add(*cam, "the main camera is not below the shaken node " +
                          SceneDataCheck::Quote(shake->gameObject().name()));
}

// Gathers the operation of each button under "Canvas", then looks for the required names. Without
// that canvas the list stays empty and all six names are reported.
void CheckButtons(engine::Scene& s, SceneDataCheck& out) {
    std::vector<std::string> operations;
    if (GameObject* canvas = s.FindByName("Canvas")) {
        Walk(*canvas, [&](GameObject& o) {
            if (auto* b = o.GetComponent<engine::UiButton>()) operations.push_back(b->operation);
        });
    }
    // Names are compared as exact, case-sensitive text. Extra or repeated buttons are accepted;
    // renaming an operation means changing it here too, or ValidateMainScene throws.
    for (const char* op : {"isPause", "isContinue", "isRestart", "isMainMenu", "SaveLife", "Fuhuo"}) {
        if (std::find(operations.begin(), operations.end(), op) == operations.end())
            out.Add(SceneDataCheck::Quote("Canvas") + ": no button bound to " + SceneDataCheck::Quote(op));
    }
}

} // namespace

// The groups share one collector and run whatever the earlier ones found, so each has to cope with
// absent objects itself. ValidateMainScene turns a non-empty result into a SceneError carrying the
// whole list.
std::vector<std::string> CheckMainScene(engine::Scene& scene) {
    SceneDataCheck out;
    out.CheckBehaviours(scene);
    CheckRequiredBehaviours(scene, out);
    CheckRunner(scene, out);
    CheckCameraRig(scene, out);
    CheckButtons(scene, out);
    return out.problems();
}

} // namespace scenes
