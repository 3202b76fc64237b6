#pragma once
// A mesh as data: vertex positions, normals, texture coordinates and colours in parallel
// arrays, and triangles as index triples. The game's content is blocky, so the mesh can append
// axis-aligned boxes. Meshes are built once and shared as std::shared_ptr<const Mesh>.
//
// Axes are the engine's: x right, y up, z forward (away from a camera with no rotation).
// Triangles wind counter-clockwise as seen from outside in that view, which is the default front
// face of GL once the view matrix turns z forward into GL's -z (see Camera). Numerically,
// cross(p1 - p0, p2 - p0) points against the outward normal.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/Collider.h"

namespace engine {

/// The six faces of an axis-aligned box, in the order of BoxUvs.
enum class BoxFace { PosX, NegX, PosY, NegY, PosZ, NegZ };

/// A rectangle of texture coordinates: `min` at the face's bottom-left corner as seen from
/// outside, `max` at its top-right (top and bottom faces: "up" is +z on the top face and -z
/// on the bottom face).
struct UvRect {
    glm::vec2 min{0.0f, 0.0f};
    glm::vec2 max{1.0f, 1.0f};
};

/// Texture coordinates for each face of a box, indexed by BoxFace.
using BoxUvs = std::array<UvRect, 6>;

class Mesh {
public:
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec2> uvs;
    /// Vertex colours (RGBA, 0..1), multiplied with the material by the renderer.
    std::vector<glm::vec4> colors;
    /// Three indices per triangle into the vertex arrays.
    std::vector<std::uint32_t> indices;
    /// A stand-in of the same outline and colours in far fewer triangles, drawn in place of this
    /// mesh wherever `farDetail`, the size of this mesh's smallest part in its own units, would
    /// cover less than about two pixels on screen, so its detail could not be told apart anyway.
    /// Null: the mesh is drawn as it is at every distance.
    std::shared_ptr<const Mesh> farMesh;
    float farDetail = 0.0f;

    std::size_t vertexCount() const { return positions.size(); }
    std::size_t triangleCount() const { return indices.size() / 3; }
    void Clear();

    /// Appends the box from `min` to `max` (4 vertices and 2 triangles per face, flat normals)
    /// with one colour and the same texture rectangle on every face.
    void AddBox(const glm::vec3& min, const glm::vec3& max, const glm::vec4& color = glm::vec4(1.0f),
                const UvRect& uv = {});
    /// The same with a texture rectangle per face.
    void AddBox(const glm::vec3& min, const glm::vec3& max, const glm::vec4& color, const BoxUvs& faceUvs);
    /// Appends only the face `face` of the box from `min` to `max`, laid out and wound as AddBox
    /// lays out that face. The box may be flat along the face's axis.
    void AddBoxFace(BoxFace face, const glm::vec3& min, const glm::vec3& max, const glm::vec4& color,
                    const UvRect& uv);
    /// Appends the convex polygon `points` (at least three, in either order) facing `normal`,
    /// as a fan wound as AddBox winds its faces, with no texture; fewer points add nothing.
    void AddPolygon(std::vector<glm::vec3> points, const glm::vec3& normal, const glm::vec4& color);

    /// The smallest box around every vertex; all zero for an empty mesh.
    Aabb bounds() const;
    /// The arrays have one entry per vertex, the indices come in triples and each names a vertex.
    bool IsValid() const;
};

} // namespace engine
