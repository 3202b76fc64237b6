#pragma once
// A perspective camera on an object: it looks along its object's +z with +y up. The scene's
// main camera is chosen with Scene::SetMainCamera. The matrices are GL-style (right-handed eye
// space looking down -z, clip depth -1..1), so the renderer can use them as they are.

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include "platform/Component.h"

namespace engine {

class Camera : public Component {
public:
    /// Vertical field of view in degrees.
    float fieldOfView = 60.0f;
    /// Distance of the near clipping plane.
    float nearClipPlane = 0.3f;
    /// Distance of the far clipping plane.
    float farClipPlane = 1000.0f;
    /// Colour the frame is cleared to (RGBA, 0..1).
    glm::vec4 backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};

    /// World to eye space: the camera's position and rotation undone (scale ignored), with the
    /// engine's forward +z turned into GL's -z.
    glm::mat4 worldToCameraMatrix() const;
    /// Eye to clip space for a viewport of `aspect` = width / height.
    glm::mat4 projectionMatrix(float aspect) const;
};

} // namespace engine
