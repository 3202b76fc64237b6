/*
 * Deactivates the listed objects in Awake, dereferencing each entry, so none may be null.
 */
#include "scenes/HideAfterCreation.h"

#include "platform/GameObject.h"

namespace scenes {

void HideAfterCreation::Awake() {
    for (engine::GameObject* o : targets)
        o->SetActive(false);
}

} // namespace scenes
