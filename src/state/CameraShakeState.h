#pragma once
// The camera shake's state: static, so one shake at a time exists in the process, and it
// outlives scene loads (each scene's shaking node takes over on its first frame). The shake
// behaviour (CameraShake) derives from it and starts shakes; other code reads it here.

#include <cstdint>

#include <glm/vec3.hpp>

namespace engine {
class Transform;
} // namespace engine

/// The axes a shake moves.
enum class ShakeMode : std::int32_t { ONLY_X = 0, ONLY_Y = 1, ONLY_Z = 2, XY = 3, XZ = 4, XYZ = 5 };

struct CameraShakeState {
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

    /// The members as a fresh process has them.
    static void ResetStatics();
};
