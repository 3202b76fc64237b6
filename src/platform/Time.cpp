/*
 * Resets the shared clock; these values repeat the header's initialisers, so change both together.
 */
#include "platform/Time.h"

namespace engine {

void Time::Reset() {
    deltaTime_ = smoothDeltaTime_ = unscaledDeltaTime_ = frameDeltaTime_ = 0.0f;
    time_ = 0.0;
    frameCount_ = 0;
    inPhysicsStep_ = false;
    timeScale_ = 1.0f;
    targetFrameRate_ = -1;
    vSyncCount_ = 1;
}

} // namespace engine
