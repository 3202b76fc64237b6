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

bool LostInFog(const MeshBounds& bounds, const glm::mat4& viewModel, const WorldParams& params,
               const glm::vec3& background) {
    if (params.fog.a < 1.0f || params.invDist <= 0.0f) return false;
    // The colour written is rounded to 8 bits, as the cleared background is.
    const glm::ivec3 fog(glm::round(glm::clamp(glm::vec3(params.fog), 0.0f, 1.0f) * 255.0f));
    const glm::ivec3 sky(glm::round(glm::clamp(background, 0.0f, 1.0f) * 255.0f));
    if (fog != sky) return false;
    const glm::vec3 c = glm::vec3(viewModel * glm::vec4(bounds.centre, 1.0f));
    const float scale = std::max({glm::length(glm::vec3(viewModel[0])), glm::length(glm::vec3(viewModel[1])),
                                  glm::length(glm::vec3(viewModel[2]))});
    const float nearest = -c.z - (bounds.radius * scale + 1e-3f);
    // The world shader's fog is f^2 with f = clamp(depth * invDist / 1.1, 0, 1): exactly 1 from
    // there on. A small margin keeps rounding in the shader from deciding it.
    return nearest * params.invDist > kFullFog * 1.001f;
}

} // namespace render
