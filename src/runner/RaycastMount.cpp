/*
 * Start looks up the parent's capsule once, and LateUpdate then rewrites only the local y of this
 * object, leaving x and z as the scene set them.
 */
#include "runner/RaycastMount.h"

#include "platform/CharacterController.h"
#include "platform/GameObject.h"
#include "platform/Log.h"

void RaycastMount::Start() {
    engine::Transform* parent = transform().parent();
    capsule_ = parent ? parent->gameObject().GetComponent<engine::CharacterController>() : nullptr;
    if (!capsule_) engine::Log::Error("RaycastMount on \"" + gameObject().name() + "\": the parent has no capsule");
    LateUpdate();
}

void RaycastMount::LateUpdate() {
    // Without a capsule the origin keeps its scene height.
    if (!capsule_) return;
    glm::vec3 p = transform().localPosition();
    p.y = capsule_->center().y - belowCentre;
    transform().SetLocalPosition(p);
}
