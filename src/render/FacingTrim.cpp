#include "render/FacingTrim.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>

namespace render {
namespace {

// How far past edge-on a face must turn away before it is left out, as the cosine between the
// face's normal and the line to the eye: about a degree, well over the rounding of the
// rasteriser's own test and the bend's curvature across a small mesh.
constexpr float kMargin = 0.02f;
// Corners nearer the eye than this leave the mesh whole.
constexpr float kNearest = 0.05f;

// The direction triangle `t` of `m` faces by its winding (as engine::Mesh winds them, the cross
// product of its edges points inwards): 2 * axis, plus one for the negative way, or -1 where it
// does not face straight along an axis.
int FacingOf(const engine::Mesh& m, std::size_t t) {
    const glm::vec3& a = m.positions[m.indices[t]];
    const glm::vec3& b = m.positions[m.indices[t + 1]];
    const glm::vec3& c = m.positions[m.indices[t + 2]];
    const glm::vec3 out = -glm::cross(b - a, c - a);
    const float len = glm::length(out);
    if (!(len > 0.0f)) return -1;
    for (int axis = 0; axis < 3; ++axis) {
        if (std::abs(out[axis]) >= len * (1.0f - 1e-6f)) return 2 * axis + (out[axis] > 0.0f ? 0 : 1);
    }
    return -1;
}

} // namespace

Sides HiddenSides(const engine::Aabb& box, const glm::mat4& viewModel, const glm::vec2& bend, float invDist) {
    const glm::mat3 linear(viewModel);
    const float det = glm::determinant(linear);
    if (!(std::abs(det) > 0.0f)) return 0;
    // engine::Mesh winds its faces to be front faces once the view turns z forward into eye
    // space's -z, a mirroring: there a face is culled when its outward normal turns from the eye.
    // Placed mirrored once more, the mesh is drawn inside out and the faces turned towards the
    // eye are the culled ones.
    const float away = det < 0.0f ? 1.0f : -1.0f;
    const glm::mat3 normals = glm::transpose(glm::inverse(linear)) * away;
    // Each corner bent as the shader bends it, with the bend's slope there: x and y move by
    // bend * t^2 with t = depth * invDist, so a normal n becomes (n.x, n.y, n.z - jx n.x - jy n.y)
    // where (jx, jy) = -2 t invDist bend is the bend's change along eye z.
    glm::vec3 bent[8];
    glm::vec2 slope[8];
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 corner((i & 1) ? box.max.x : box.min.x, (i & 2) ? box.max.y : box.min.y,
                               (i & 4) ? box.max.z : box.min.z);
        glm::vec3 e(viewModel * glm::vec4(corner, 1.0f));
        const float depth = -e.z;
        if (!(depth > kNearest)) return 0;
        const float t = depth * invDist;
        e.x += bend.x * t * t;
        e.y += bend.y * t * t;
        bent[i] = e;
        slope[i] = -2.0f * t * invDist * bend;
    }
    Sides hidden = 0;
    for (int k = 0; k < 6; ++k) {
        glm::vec3 axis(0.0f);
        axis[k / 2] = (k % 2) ? -1.0f : 1.0f;
        const glm::vec3 n = normals * axis;
        bool culled = true;
        for (int i = 0; i < 8 && culled; ++i) {
            const glm::vec3 nb(n.x, n.y, n.z - slope[i].x * n.x - slope[i].y * n.y);
            // The eye is at the origin: the face shows where its normal points towards -bent.
            culled = glm::dot(nb, -bent[i]) < -kMargin * glm::length(nb) * glm::length(bent[i]);
        }
        if (culled) hidden = static_cast<Sides>(hidden | (1u << k));
    }
    return hidden;
}

engine::Mesh WithoutSides(const engine::Mesh& mesh, Sides sides) {
    engine::Mesh out;
    std::vector<std::uint32_t> remap(mesh.positions.size(), std::numeric_limits<std::uint32_t>::max());
    const bool hasUvs = mesh.uvs.size() == mesh.positions.size();
    const bool hasColours = mesh.colors.size() == mesh.positions.size();
    for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const int facing = FacingOf(mesh, t);
        if (facing >= 0 && (sides & (1u << facing))) continue;
        for (std::size_t k = t; k < t + 3; ++k) {
            const std::uint32_t i = mesh.indices[k];
            if (remap[i] == std::numeric_limits<std::uint32_t>::max()) {
                remap[i] = static_cast<std::uint32_t>(out.positions.size());
                out.positions.push_back(mesh.positions[i]);
                out.normals.push_back(mesh.normals[i]);
                if (hasUvs) out.uvs.push_back(mesh.uvs[i]);
                if (hasColours) out.colors.push_back(mesh.colors[i]);
            }
            out.indices.push_back(remap[i]);
        }
    }
    return out;
}

FacingTrim::Entry& FacingTrim::Of(const std::shared_ptr<const engine::Mesh>& mesh, std::int64_t frame) {
    auto [it, inserted] = entries_.try_emplace(mesh.get());
    Entry& e = it->second;
    if (inserted) {
        e.mesh = mesh;
        e.bounds = mesh->bounds();
        for (std::size_t t = 0; t + 2 < mesh->indices.size(); t += 3) {
            const int facing = FacingOf(*mesh, t);
            if (facing >= 0) ++e.facing[facing];
        }
    }
    e.lastUsed = frame;
    return e;
}

const std::shared_ptr<const engine::Mesh>&
FacingTrim::Trimmed(const std::shared_ptr<const engine::Mesh>& mesh, Sides sides, std::int64_t frame) {
    if (!mesh || sides == 0) return mesh;
    Entry& e = Of(mesh, frame);
    std::shared_ptr<const engine::Mesh>& slot = e.trimmed[sides & 63u];
    if (!slot) slot = std::make_shared<const engine::Mesh>(WithoutSides(*mesh, sides));
    return slot;
}

const engine::Aabb& FacingTrim::Bounds(const std::shared_ptr<const engine::Mesh>& mesh, std::int64_t frame) {
    return Of(mesh, frame).bounds;
}

std::size_t FacingTrim::TriangleCount(const std::shared_ptr<const engine::Mesh>& mesh, Sides sides,
                                      std::int64_t frame) {
    const Entry& e = Of(mesh, frame);
    std::size_t n = mesh->triangleCount();
    for (int k = 0; k < 6; ++k) {
        if (sides & (1u << k)) n -= e.facing[k];
    }
    return n;
}

void FacingTrim::DropUnused(std::int64_t frame, std::int64_t frames) {
    std::erase_if(entries_, [&](const auto& kv) { return kv.second.lastUsed < frame - frames; });
}

} // namespace render
