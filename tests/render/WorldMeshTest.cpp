// Merged world geometry without a GL context: meshes placed into one vertex and index array
// keep their triangles, their normals under any scale, and bounds that hold every vertex.

#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include "platform/Mesh.h"
#include "render/WorldMesh.h"

namespace {

using render::WorldVertex;

TEST(WorldMeshTest, MergedMeshesKeepTheirTrianglesAndNormals) {
    engine::Mesh a, b;
    a.AddBox(glm::vec3(-0.5f), glm::vec3(0.5f), {1, 0, 0, 1});
    b.AddBox(glm::vec3(-0.5f), glm::vec3(0.5f), {0, 1, 0, 0.25f});
    // Squashed and turned: the normals must follow the faces, not the matrix.
    const glm::mat4 placed = glm::scale(glm::rotate(glm::translate(glm::mat4(1.0f), {5.0f, 0.0f, 0.0f}),
                                                    glm::radians(30.0f), glm::vec3(0, 0, 1)),
                                        glm::vec3(4.0f, 0.5f, 1.0f));
    std::vector<WorldVertex> vertices;
    std::vector<std::uint32_t> indices;
    render::AppendMesh(a, glm::mat4(1.0f), vertices, indices);
    render::AppendMesh(b, placed, vertices, indices);

    ASSERT_EQ(vertices.size(), a.vertexCount() + b.vertexCount());
    ASSERT_EQ(indices.size(), a.indices.size() + b.indices.size());
    const auto offset = static_cast<std::uint32_t>(a.vertexCount());
    for (std::size_t i = 0; i < b.indices.size(); ++i) {
        EXPECT_EQ(indices[a.indices.size() + i], b.indices[i] + offset);
    }
    for (std::size_t i = 0; i < b.vertexCount(); ++i) {
        const WorldVertex& v = vertices[offset + i];
        const glm::vec3 expected = glm::vec3(placed * glm::vec4(b.positions[i], 1.0f));
        EXPECT_NEAR(glm::length(v.position - expected), 0.0f, 1e-5f);
        EXPECT_EQ(v.color, b.colors[i]);
        EXPECT_EQ(v.uv, b.uvs[i]);
    }
    // Each placed triangle's normals are of unit length and at right angles to its edges.
    for (std::size_t t = a.indices.size(); t < indices.size(); t += 3) {
        const glm::vec3 p0 = vertices[indices[t]].position, p1 = vertices[indices[t + 1]].position,
                        p2 = vertices[indices[t + 2]].position;
        for (std::size_t k = 0; k < 3; ++k) {
            const glm::vec3 n = vertices[indices[t + k]].normal;
            EXPECT_NEAR(glm::length(n), 1.0f, 1e-5f);
            EXPECT_NEAR(glm::dot(n, glm::normalize(p1 - p0)), 0.0f, 1e-5f);
            EXPECT_NEAR(glm::dot(n, glm::normalize(p2 - p0)), 0.0f, 1e-5f);
        }
    }

    const render::MeshBounds bounds = render::BoundsOf(vertices);
    EXPECT_FLOAT_EQ(bounds.minAlpha, 0.25f);
    float farthest = 0.0f;
    for (const WorldVertex& v : vertices)
        farthest = std::max(farthest, glm::length(v.position - bounds.centre));
    EXPECT_FLOAT_EQ(bounds.radius, farthest);
    // No vertices: nothing to cull by, and nothing that could be cut out.
    const render::MeshBounds none = render::BoundsOf({});
    EXPECT_EQ(none.radius, 0.0f);
    EXPECT_EQ(none.minAlpha, 1.0f);
}

} // namespace
