/*
 * Switches off obstacles inside its trigger, testing the flags at each stay callback, so one
 * already inside goes once pause ends.
 */
#include "world/ignoreColl.h"

#include "platform/Collider.h"
#include "platform/GameObject.h"
#include "state/Common.h"
#include "state/GameControllState.h"

void ignoreColl::OnTriggerStay(engine::Collider& other) {
    engine::GameObject& object = other.gameObject();
    if (object.CompareTag(tags::kObstacle) && GameControllState::SaveMe && !GameControllState::pause) object.SetActive(false);
}
