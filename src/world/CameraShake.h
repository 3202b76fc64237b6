#pragma once
// Jolts a node by random offsets that die away over a given time. Any code starts a shake
// through the static Shake; the state (CameraShakeState) is static, so one shake at a time
// exists in the process, and it outlives scene loads (each scene's shaking node takes over on
// its first frame).

#include "platform/Behaviour.h"
#include "state/CameraShakeState.h"

class CameraShake : public engine::Behaviour, public CameraShakeState {
public:
    // --- State: the static members of CameraShakeState (_transform, _elapsed, _time, ...).

    /// Starts or restarts a shake of `duration` seconds and amplitude `power` along `mode`'s
    /// axes. A restart keeps the rest position taken when the node was last at rest.
    static void Shake(float duration, float power, ShakeMode mode);
    /// The same along all three axes.
    static void Shake(float duration, float power) { Shake(duration, power, ShakeMode::XYZ); }

    /// Takes this node as the shaken one; the node counts as at rest.
    void Start() override;
    /// Advances the shake, unless it is suspended by death, pause, flight or the plane.
    void Update() override;
    /// Lets go of the node when it goes away.
    void OnDestroy() override;
};
