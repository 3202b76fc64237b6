#pragma once
// Faces the eye cannot see, left out before they are sent. The world is drawn with back faces
// culled, so a triangle turned away from the eye never fills a pixel; for a small instanced
// mesh whose every face along one axis direction is turned away (a pickup's back and bottom seen
// from the runner's camera, the far side of a coin), a copy of the mesh without those faces
// draws the same pixels with fewer triangles. Which faces are turned away is decided with the
// world's bend applied, as the vertex shader applies it, and with a margin, so that a face the
// rasteriser would draw is never left out.

#include <cstdint>
#include <memory>
#include <unordered_map>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>

#include "platform/CollisionMath.h"
#include "platform/Mesh.h"

namespace render {

/// A set of the six axis directions of a mesh's own space, one bit each: +x, -x, +y, -y, +z, -z.
using Sides = std::uint8_t;
inline constexpr Sides kSidePosX = 1, kSideNegX = 2, kSidePosY = 4, kSideNegY = 8, kSidePosZ = 16,
                       kSideNegZ = 32;

/// The directions whose faces all face away from the eye for a mesh within `box` placed by
/// `viewModel` (view times model), through a perspective view whose eye is at the origin of eye
/// space, bent by `bend` at depth 1 / `invDist` as the world shader bends it. Empty where any
/// corner of the box lies near or behind the eye.
Sides HiddenSides(const engine::Aabb& box, const glm::mat4& viewModel, const glm::vec2& bend, float invDist);

/// `mesh` without the triangles that face straight along one of `sides` (by their winding, as
/// the rasteriser sees them), its other triangles and their vertices unchanged and in order.
/// It has no stand-in of its own.
engine::Mesh WithoutSides(const engine::Mesh& mesh, Sides sides);

/// The trimmed copies of the meshes drawn, built on first use and kept while they are drawn.
class FacingTrim {
public:
    /// `mesh` trimmed of `sides` (`mesh` itself for no sides). Marks it used in `frame`.
    const std::shared_ptr<const engine::Mesh>& Trimmed(const std::shared_ptr<const engine::Mesh>& mesh,
                                                       Sides sides, std::int64_t frame);
    /// The box around `mesh`'s vertices.
    const engine::Aabb& Bounds(const std::shared_ptr<const engine::Mesh>& mesh, std::int64_t frame);
    /// The triangles of `mesh` trimmed of `sides`, without building the copy.
    std::size_t TriangleCount(const std::shared_ptr<const engine::Mesh>& mesh, Sides sides,
                              std::int64_t frame);
    /// Forgets the meshes not drawn in the last `frames` frames before `frame`.
    void DropUnused(std::int64_t frame, std::int64_t frames);
    std::size_t size() const { return entries_.size(); }

private:
    struct Entry {
        std::shared_ptr<const engine::Mesh> mesh; // kept so its address is not reused
        engine::Aabb bounds;
        std::size_t facing[6] = {}; // the triangles facing along each direction
        std::shared_ptr<const engine::Mesh> trimmed[64];
        std::int64_t lastUsed = 0;
    };
    Entry& Of(const std::shared_ptr<const engine::Mesh>& mesh, std::int64_t frame);

    std::unordered_map<const engine::Mesh*, Entry> entries_;
};

} // namespace render
