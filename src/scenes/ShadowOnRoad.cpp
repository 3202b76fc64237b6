/*
 * Raises the object to roadY when lower, keeping x and z.
 */
#include "scenes/ShadowOnRoad.h"

#include "platform/GameObject.h"

void ShadowOnRoad::LateUpdate() {
    glm::vec3 p = transform().position();
    if (p.y >= roadY) return;
    p.y = roadY;
    transform().SetPosition(p);
}
