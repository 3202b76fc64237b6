#pragma once
// Turns a voxel model, given as opaque axis-aligned boxes, into a mesh of only the surface that
// can be seen. A face that lies wholly against or inside other opaque boxes is left out; what
// shows of the faces in one plane and facing one way is drawn as few rectangles as the colours
// allow (greedy meshing of each plane). A rectangle may run on over parts of the plane that an
// opaque box hides, since nothing drawn there can be seen; so a bar crossing another stays one
// face instead of being cut round it. Where the colours would cut a plane into more rectangles
// than it has faces, its faces are drawn whole as before. The boxes need not share a grid:
// offset and scaled parts keep every piece of face that is not covered. Rectangles that meet
// share their vertices along the edge (no corner of one lies inside an edge of another), so no
// pixel falls between them.
//
// The models are drawn opaque and their texture rectangles are plain patches of one colour
// (or there is no texture), so a face cut into pieces or joined with its neighbours reads the
// same whole rectangle on each piece and looks as it did.

#include <cstddef>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/Mesh.h"

namespace content {

class VoxelMesher {
public:
    /// Coordinates closer than this along an axis are taken as one: boxes placed by centre and
    /// size meet a rounding error apart, far below the smallest part of any model.
    static constexpr float kSnap = 1e-5f;

    /// Adds the box from `min` to `max` (corners in either order) in `colour`, every face
    /// reading the texture rectangle `uv`. A box whose alpha is below 1 hides nothing behind it.
    void AddBox(const glm::vec3& min, const glm::vec3& max, const glm::vec4& colour,
                const engine::UvRect& uv = {});

    /// The number of boxes added so far.
    std::size_t boxCount() const { return boxes_.size(); }

    /// The visible surface of every box added, with the normals, winding and texture layout of
    /// engine::Mesh::AddBox. Where two boxes have faces in the same place facing the same way,
    /// the one added later shows, as it would drawn after the other.
    engine::Mesh Build() const;

private:
    /// A rectangle of a box face's plane, facing as BoxFace `face` does.
    struct Rect {
        int face = 0;
        glm::vec3 lo;
        glm::vec3 hi;
        glm::vec4 colour;
        engine::UvRect uv;
    };
    /// The rectangles as triangles that meet edge to edge: where a rectangle's corner lies
    /// inside another's edge, that edge is split there.
    static engine::Mesh Weld(const std::vector<Rect>& rects);

    struct Box {
        glm::vec3 lo;
        glm::vec3 hi;
        glm::vec4 colour;
        engine::UvRect uv;
    };
    std::vector<Box> boxes_;
};

} // namespace content
