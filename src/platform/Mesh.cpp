#include "platform/Mesh.h"

#include <algorithm>

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

namespace engine {

namespace {

// Per face: outward normal, and the corners bottom-left, bottom-right, top-right, top-left as
// seen from outside, each as a choice of min (0) or max (1) per axis.
struct FaceLayout {
    glm::vec3 normal;
    std::array<glm::ivec3, 4> corners;
};

constexpr std::array<FaceLayout, 6> kFaces{{
    // +X, seen from +x looking towards -x: right is +z.
    {{1, 0, 0}, {{{1, 0, 0}, {1, 0, 1}, {1, 1, 1}, {1, 1, 0}}}},
    // -X, seen from -x: right is -z.
    {{-1, 0, 0}, {{{0, 0, 1}, {0, 0, 0}, {0, 1, 0}, {0, 1, 1}}}},
    // +Y, seen from above with +z up: right is +x.
    {{0, 1, 0}, {{{0, 1, 0}, {1, 1, 0}, {1, 1, 1}, {0, 1, 1}}}},
    // -Y, seen from below with -z up: right is +x.
    {{0, -1, 0}, {{{0, 0, 1}, {1, 0, 1}, {1, 0, 0}, {0, 0, 0}}}},
    // +Z, seen from +z looking back: right is -x.
    {{0, 0, 1}, {{{1, 0, 1}, {0, 0, 1}, {0, 1, 1}, {1, 1, 1}}}},
    // -Z, seen from -z (the camera's usual view): right is +x.
    {{0, 0, -1}, {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}}},
}};

} // namespace

void Mesh::Clear() {
    positions.clear();
    normals.clear();
    uvs.clear();
    colors.clear();
    indices.clear();
    farMesh.reset();
    farDetail = 0.0f;
}

void Mesh::AddBox(const glm::vec3& min, const glm::vec3& max, const glm::vec4& color, const UvRect& uv) {
    BoxUvs all;
    all.fill(uv);
    AddBox(min, max, color, all);
}

void Mesh::AddBox(const glm::vec3& min, const glm::vec3& max, const glm::vec4& color, const BoxUvs& faceUvs) {
    for (std::size_t f = 0; f < kFaces.size(); ++f)
        AddBoxFace(static_cast<BoxFace>(f), min, max, color, faceUvs[f]);
}

void Mesh::AddPolygon(std::vector<glm::vec3> points, const glm::vec3& normal, const glm::vec4& color) {
    if (points.size() < 3) return;
    // The mesh's winding: cross(p1 - p0, p2 - p0) points against the outward normal.
    glm::vec3 area(0.0f);
    for (std::size_t i = 0; i < points.size(); ++i)
        area += glm::cross(points[i], points[(i + 1) % points.size()]);
    if (glm::dot(area, normal) > 0.0f) std::reverse(points.begin(), points.end());
    const auto base = static_cast<std::uint32_t>(positions.size());
    for (const glm::vec3& p : points) {
        positions.push_back(p);
        normals.push_back(normal);
        uvs.emplace_back(0.0f);
        colors.push_back(color);
    }
    for (std::uint32_t i = 1; i + 1 < points.size(); ++i) {
        indices.push_back(base);
        indices.push_back(base + i);
        indices.push_back(base + i + 1);
    }
}

void Mesh::AddBoxFace(BoxFace which, const glm::vec3& min, const glm::vec3& max, const glm::vec4& color,
                      const UvRect& r) {
    // Corners given the wrong way round still make a proper box.
    const glm::vec3 lo = glm::min(min, max), hi = glm::max(min, max);
    const FaceLayout& face = kFaces[static_cast<std::size_t>(which)];
    const std::array<glm::vec2, 4> faceUv{glm::vec2(r.min.x, r.min.y), glm::vec2(r.max.x, r.min.y),
                                          glm::vec2(r.max.x, r.max.y), glm::vec2(r.min.x, r.max.y)};
    const auto base = static_cast<std::uint32_t>(positions.size());
    for (std::size_t c = 0; c < 4; ++c) {
        const glm::ivec3& pick = face.corners[c];
        positions.emplace_back(pick.x ? hi.x : lo.x, pick.y ? hi.y : lo.y, pick.z ? hi.z : lo.z);
        normals.push_back(face.normal);
        uvs.push_back(faceUv[c]);
        colors.push_back(color);
    }
    // bottom-left, bottom-right, top-right and bottom-left, top-right, top-left: counter-clockwise
    // as seen from outside.
    for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u})
        indices.push_back(base + i);
}

Aabb Mesh::bounds() const {
    if (positions.empty()) return {};
    Aabb b{positions.front(), positions.front()};
    for (const glm::vec3& p : positions) {
        b.min = glm::min(b.min, p);
        b.max = glm::max(b.max, p);
    }
    return b;
}

bool Mesh::IsValid() const {
    const std::size_t n = positions.size();
    if (normals.size() != n || uvs.size() != n || colors.size() != n) return false;
    if (indices.size() % 3 != 0) return false;
    return std::all_of(indices.begin(), indices.end(), [n](std::uint32_t i) { return i < n; });
}

} // namespace engine
