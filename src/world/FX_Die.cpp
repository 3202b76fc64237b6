/*
 * Scales the turn by frame time: at 90 degrees per second, a 0.02 s frame turns 1.8 degrees.
 */
#include "world/FX_Die.h"

#include "platform/Time.h"
#include "platform/Transform.h"

void FX_Die::Update() { transform().Rotate(rotation * engine::Time::deltaTime(), engine::Space::Self); }
