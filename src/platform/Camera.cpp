#include "platform/Camera.h"

#include <algorithm>
#include <cstring>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/Transform.h"

namespace engine {

glm::mat4 Camera::worldToCameraMatrix() const {
    const Transform& t = transform();
    const glm::mat4 cameraToWorld = glm::translate(glm::mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
    // Mirror z: the engine's view looks along +z, GL's eye space along -z.
    const glm::mat4 flipZ = glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f));
    return flipZ * glm::inverse(cameraToWorld);
}

glm::mat4 Camera::projectionMatrix(float aspect) const {
    // Guard degenerate settings from scene data: a zero aspect, field of view or depth range
    // would put infinities into every vertex.
    const float fov = std::clamp(fieldOfView, 1e-3f, 179.0f);
    const float a = aspect > 0.0f ? aspect : 1.0f;
    const float n = std::max(nearClipPlane, 1e-4f);
    const float f = std::max(farClipPlane, n * 1.001f);
    return glm::perspective(glm::radians(fov), a, n, f);
}

glm::mat4 Camera::clipToWorldMatrix(float aspect) const {
    const Transform& t = transform();
    ClipToWorldInputs inputs;
    inputs.position = t.position();
    inputs.rotation = t.rotation();
    inputs.aspect = aspect;
    inputs.fieldOfView = fieldOfView;
    inputs.nearClipPlane = nearClipPlane;
    inputs.farClipPlane = farClipPlane;
    static_assert(sizeof(ClipToWorldInputs) == 11 * sizeof(float), "compared as bytes: no padding");
    if (!clipToWorldKept_ || std::memcmp(&inputs, &clipToWorldInputs_, sizeof inputs) != 0) {
        clipToWorld_ = glm::inverse(projectionMatrix(aspect) * worldToCameraMatrix());
        clipToWorldInputs_ = inputs;
        clipToWorldKept_ = true;
    }
    return clipToWorld_;
}

} // namespace engine
