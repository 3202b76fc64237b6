#include "scenes/RunAheadMount.h"

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Scene.h"

void RunAheadMount::Start() {
    if (!target) {
        engine::Log::Error("RunAheadMount on \"" + gameObject().name() + "\": no target");
        return;
    }
    target_ = target->id();
    LateUpdate();
}

void RunAheadMount::LateUpdate() {
    // Through the handle: the target may be destroyed before this object is.
    const engine::GameObject* followed = scene().Get(target_);
    if (!followed) return;
    glm::vec3 p = transform().position();
    p.z = followed->transform().position().z + ahead;
    transform().SetPosition(p);
}
