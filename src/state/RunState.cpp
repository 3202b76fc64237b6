/*
 * Chains the five state structs' own resets, then adds the engine's for a whole-process reset. A
 * new static field must join its struct's ResetStatics, or its value survives both.
 */
#include "state/RunState.h"

#include "platform/Input.h"
#include "platform/Random.h"
#include "platform/SceneManager.h"
#include "platform/Time.h"

void ResetRunState() {
    ControllerState::ResetStatics();
    GameControllState::ResetStatics();
    itemAbsorbState::ResetStatics();
    AudiosManagerState::ResetStatics();
    CameraShakeState::ResetStatics();
}

void ResetProcessState(std::uint64_t seed) {
    engine::Time::Reset();
    engine::Input::Reset();
    engine::Random::Seed(seed);
    engine::Application::ResetQuit();
    ResetRunState();
}
