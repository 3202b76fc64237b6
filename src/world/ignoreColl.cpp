#include "world/ignoreColl.h"

#include "flow/GameControll.h"
#include "platform/Collider.h"
#include "platform/GameObject.h"

void ignoreColl::OnTriggerStay(engine::Collider& other) {
    engine::GameObject& object = other.gameObject();
    if (object.CompareTag(kObstacleTag) && GameControll::SaveMe && !GameControll::pause) object.SetActive(false);
}
