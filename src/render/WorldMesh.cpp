/*
 * Gathers transformed copies of meshes into shared vertex and index arrays, and measures a
 * bounding sphere and the lowest alpha of such vertices.
 */
#include "render/WorldMesh.h"

#include <algorithm>
#include <limits>

#include "platform/Mesh.h"

namespace render {

// Appends, so several meshes can share the arrays. Normals, uvs and colours are read at each
// position's index and must be as many.
void AppendMesh(const engine::Mesh& mesh, const glm::mat4& m, std::vector<WorldVertex>& vertices,
                std::vector<std::uint32_t>& indices) {
    // The inverse transpose keeps normals perpendicular to their surfaces under uneven scaling.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(m)));
    const auto base = static_cast<std::uint32_t>(vertices.size());
    for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
        WorldVertex v;
        v.position = glm::vec3(m * glm::vec4(mesh.positions[i], 1.0f));
        const glm::vec3 n = normalMatrix * mesh.normals[i];
        v.normal = glm::length(n) > 0.0f ? glm::normalize(n) : n;
        v.uv = mesh.uvs[i];
        v.color = mesh.colors[i];
        vertices.push_back(v);
    }
    // Indices count from the mesh's own first vertex: after 100 earlier vertices, index 2 becomes
    // 102.
    for (std::uint32_t index : mesh.indices)
        indices.push_back(base + index);
}

MeshBounds BoundsOf(const std::vector<WorldVertex>& vertices) {
    MeshBounds b;
    // Starts inside out, so the first vertex sets both corners.
    glm::vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    for (const WorldVertex& v : vertices) {
        b.minAlpha = std::min(b.minAlpha, v.color.a);
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
    }
    if (!vertices.empty()) {
        b.centre = (lo + hi) * 0.5f;
        for (const WorldVertex& v : vertices)
            b.radius = std::max(b.radius, glm::length(v.position - b.centre));
    }
    return b;
}

} // namespace render
