/*
 * Sorts contacts by object tag: coins are animated, and catalogue items are checked against their
 * saved mission flag.
 */
#include "pickups/CoinRotation.h"

#include "persistence/ProtectedPrefs.h"
#include "pickups/CollectibleCatalogue.h"
#include "platform/Animation.h"
#include "platform/Collider.h"
#include "platform/GameObject.h"
#include "state/Common.h"

void CoinRotation::OnTriggerEnter(engine::Collider& col) {
    engine::GameObject& object = col.gameObject();
    if (object.CompareTag(tags::kCoin)) {
        if (engine::Animation* animation = object.GetComponent<engine::Animation>()) animation->Play();
    }
    // The flag is read at each contact, so a reward paid during a run already affects items met
    // later.
    if (const CollectibleRow* row = CollectibleCatalogue::Find(object.tag())) {
        // Only exactly 1 means paid; any other value leaves the item in play.
        if (ProtectedPrefs::GetInt(row->missionCode, 0) == 1) object.SetActive(false);
    }
}
