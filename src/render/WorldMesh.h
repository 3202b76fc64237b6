#pragma once
// World geometry on the CPU: the vertex the world shader reads, meshes placed into vertex and
// index arrays (one mesh for the GPU cache, many for a merged static batch), and the bounds
// that culling and the cut-out choice need. Nothing here touches GL.

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace engine {
class Mesh;
} // namespace engine

namespace render {

/// One vertex of the world, laid out as the world shader's attributes 0 to 3.
struct WorldVertex {
    glm::vec3 position;
    glm::vec3 normal;
    glm::vec2 uv;
    glm::vec4 color;
};

/// What a draw needs to know of its vertices without reading them again.
struct MeshBounds {
    /// The lowest alpha of the vertex colours (1 for no vertices).
    float minAlpha = 1.0f;
    /// A sphere around the vertex positions, for culling; radius 0 for no vertices.
    glm::vec3 centre{0.0f};
    float radius = 0.0f;
};

/// Appends `mesh` placed by `m` to `vertices` and `indices`: positions by `m`, normals by its
/// inverse transpose (normalised, a zero normal stays zero), indices offset past the vertices
/// already there.
void AppendMesh(const engine::Mesh& mesh, const glm::mat4& m, std::vector<WorldVertex>& vertices,
                std::vector<std::uint32_t>& indices);

/// The bounds of `vertices`: the sphere is centred on their box and reaches the farthest one.
MeshBounds BoundsOf(const std::vector<WorldVertex>& vertices);

} // namespace render
