#include "render/DetailLevel.h"

#include <glm/geometric.hpp>

namespace render {

float FarScale(const glm::mat4& projection, int height) {
    return projection[1][1] * static_cast<float>(height) * 0.5f / kFarDetailPixels;
}

const std::shared_ptr<const engine::Mesh>& MeshForDistance(const std::shared_ptr<const engine::Mesh>& mesh,
                                                           const glm::mat4& viewModel, float farScale) {
    if (!mesh || !mesh->farMesh || mesh->farDetail <= 0.0f) return mesh;
    // The eye looks down -z; the model's origin stands for the whole of a small model.
    const float depth = -viewModel[3].z;
    const float scale = glm::length(glm::vec3(viewModel[1]));
    return depth > mesh->farDetail * scale * farScale ? mesh->farMesh : mesh;
}

} // namespace render
