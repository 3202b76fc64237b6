#include "world/ignoreColl.h"

#include "flow/GameControll.h"
#include "platform/Collider.h"
#include "platform/GameObject.h"
#include "state/Common.h"

void ignoreColl::OnTriggerStay(engine::Collider& other) {
    engine::GameObject& object = other.gameObject();
    if (object.CompareTag(tags::kObstacle) && GameControll::SaveMe && !GameControll::pause) object.SetActive(false);
}
