#include "render/ViewVolume.h"

#include <algorithm>

namespace render {

EyeFrustum EyeFrustumOf(const glm::mat4& projection) {
    const glm::mat4 t = glm::transpose(projection); // its columns are the projection's rows
    EyeFrustum planes = {t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
    for (glm::vec4& p : planes) {
        const float length = glm::length(glm::vec3(p));
        if (length > 0.0f) p /= length;
    }
    return planes;
}

bool MayShow(const MeshBounds& bounds, const glm::mat4& viewModel, const EyeFrustum& frustum,
             const WorldParams& params) {
    const glm::vec3 c = glm::vec3(viewModel * glm::vec4(bounds.centre, 1.0f));
    const float scale = std::max({glm::length(glm::vec3(viewModel[0])), glm::length(glm::vec3(viewModel[1])),
                                  glm::length(glm::vec3(viewModel[2]))});
    const float r = bounds.radius * scale + 1e-3f;
    const float t = std::max(-c.z + r, 0.0f) * params.invDist;
    const float reach = glm::length(params.bend) * t * t;
    for (const glm::vec4& plane : frustum) {
        const float widened = r + reach * glm::length(glm::vec2(plane));
        if (glm::dot(glm::vec3(plane), c) + plane.w < -widened) return false;
    }
    return true;
}

} // namespace render
