/*
 * Routes sound requests through one static, non-owning pointer; resetting deletes nothing.
 */
#include "state/AudiosManagerState.h"

void AudiosManagerState::Play(std::string_view soundName) {
    if (instance) instance->PlayingSound(soundName);
}

void AudiosManagerState::ResetStatics() {
    instance = nullptr;
}
