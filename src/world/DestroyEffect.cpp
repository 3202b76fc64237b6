/*
 * Asks the scene once, at start, for a delayed destruction, so no per-frame countdown is needed.
 */
#include "world/DestroyEffect.h"

#include "platform/Scene.h"

void DestroyEffect::Start() { scene().Destroy(gameObject(), time); }
