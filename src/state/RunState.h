#pragma once
// The whole process-wide state of a run in one place, and the one reset that puts the process
// back as a fresh start has it. The program, the benchmarks and every test fixture call
// ResetProcessState; nothing else resets these members one by one.

#include <cstdint>

#include "state/AudiosManagerState.h"
#include "state/CameraShakeState.h"
#include "state/ControllerState.h"
#include "state/GameControllState.h"
#include "state/itemAbsorbState.h"

/// The run state of every behaviour (runner, run controller, pickups, sound manager, camera
/// shake) as a fresh process has it: the part of ResetProcessState for a test that starts a
/// second run within one case and keeps the clock running.
void ResetRunState();

/// The whole process as a fresh start has it: time, input, the random source seeded with
/// `seed`, the quit flag, and the run state of every behaviour (runner, run controller, pickups,
/// sound manager, camera shake). The per-run resets the behaviours do on their first frame are
/// separate: they are rules of the game.
void ResetProcessState(std::uint64_t seed);
