#pragma once
// A pickup burst whose sparkles fly from where they appeared to a counter of the HUD, so the
// eye follows a picked-up coin to where coins are counted, and the sparkles leave the lanes
// ahead at once. It sits on the burst's root and moves only the root's children (the sparkles),
// in world space, shrinking them on the way; the root itself stays put.

#include <array>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/Behaviour.h"

namespace scenes {

class SparksToCounter : public engine::Behaviour {
public:
    /// The counter's place on the canvas, as a UI rectangle's is given: a point of the canvas
    /// (0..1 on each axis, y upwards) and an offset from it in reference pixels. The coin
    /// counter's by default.
    glm::vec2 anchor{0.0f, 1.0f};
    glm::vec2 offset{85.0f, -85.0f};
    /// Seconds of the flight; the burst's own lifetime should not be shorter.
    float flight = 0.45f;
    /// Distance in front of the camera the sparkles end at, world units.
    float depth = 2.5f;

    void Awake() override;
    void Start() override;
    void LateUpdate() override;

    /// The counter's place on a canvas of `canvasSize` reference pixels, from its lower left corner.
    glm::vec2 CounterOn(glm::vec2 canvasSize) const { return anchor * canvasSize + offset; }
    /// Where the sparkles end: the point `depth` in front of the main camera that is seen at
    /// the counter; false without a main camera.
    bool Target(glm::vec3& out) const;

private:
    static constexpr std::size_t kMaxSparks = 8;
    std::array<glm::vec3, kMaxSparks> from_{};
    std::array<glm::vec3, kMaxSparks> scale_{};
    std::size_t count_ = 0;
    float elapsed_ = 0.0f;
};

} // namespace scenes
