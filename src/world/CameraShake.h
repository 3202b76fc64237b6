#pragma once
// Jolts a node by random offsets that die away over a given time. Any code starts a shake
// through the static Shake; the state is static, so one shake at a time exists in the process,
// and it outlives scene loads (each scene's shaking node takes over on its first frame).

#include <cstdint>

#include <glm/vec3.hpp>

#include "platform/Behaviour.h"

namespace engine {
class Transform;
} // namespace engine

/// The axes a shake moves.
enum class ShakeMode : std::int32_t { ONLY_X = 0, ONLY_Y = 1, ONLY_Z = 2, XY = 3, XZ = 4, XYZ = 5 };

class CameraShake : public engine::Behaviour {
public:
    /// The node being shaken: the one carrying the behaviour, taken on its first frame; null
    /// once that node is gone.
    static inline engine::Transform* _transform = nullptr;
    /// Seconds of the current shake done so far.
    static inline float _elapsed = 0.0f;
    /// Duration of the current shake in seconds.
    static inline float _time = 0.0f;
    /// Amplitude in world units.
    static inline float _power = 0.0f;
    /// Progress of the current shake, 0 to 1; exactly 1 means the node is at rest.
    static inline float percentComplete = 0.0f;
    /// Which axes the shake moves.
    static inline ShakeMode _mode = ShakeMode::ONLY_X;
    /// The node's local position at rest, taken when a shake begins from rest.
    static inline glm::vec3 originalPosition{0.0f};

    /// Starts or restarts a shake of `duration` seconds and amplitude `power` along `mode`'s
    /// axes. A restart keeps the rest position taken when the node was last at rest.
    static void Shake(float duration, float power, ShakeMode mode);
    /// The same along all three axes.
    static void Shake(float duration, float power) { Shake(duration, power, ShakeMode::XYZ); }
    /// The statics as a fresh process has them (tests).
    static void ResetStatics();

    /// Takes this node as the shaken one; the node counts as at rest.
    void Start() override;
    /// Advances the shake, unless it is suspended by death, pause, flight or the plane.
    void Update() override;
    /// Lets go of the node when it goes away.
    void OnDestroy() override;
};
