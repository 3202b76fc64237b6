#pragma once
// A perspective camera on an object: it looks along its object's +z with +y up. The scene's
// main camera is chosen with Scene::SetMainCamera. The matrices are GL-style (right-handed eye
// space looking down -z, clip depth -1..1), so the renderer can use them as they are.

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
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
    /// Clip to world space for a viewport of `aspect`: the inverse of the projection times the
    /// view, for mapping points of the screen into the world. Several such mappings in a frame
    /// (one per pickup burst in flight) share one inversion: the result is kept while the
    /// camera's place and turn, its lens and the aspect stay bit for bit the same.
    glm::mat4 clipToWorldMatrix(float aspect) const;

private:
    // What clipToWorldMatrix's kept result was made from; compared as raw bytes.
    struct ClipToWorldInputs {
        glm::vec3 position{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        float aspect = 0.0f, fieldOfView = 0.0f, nearClipPlane = 0.0f, farClipPlane = 0.0f;
    };
    mutable ClipToWorldInputs clipToWorldInputs_;
    mutable glm::mat4 clipToWorld_{1.0f};
    mutable bool clipToWorldKept_ = false;
};

} // namespace engine
