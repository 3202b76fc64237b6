#include "content/VoxelMesher.h"

#include "content/PickupArt.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

namespace {

constexpr glm::vec4 kRed{1.0f, 0.0f, 0.0f, 1.0f};
constexpr glm::vec4 kBlue{0.0f, 0.0f, 1.0f, 1.0f};

struct Box {
    glm::vec3 lo, hi;
    glm::vec4 colour = kRed;
};

engine::Mesh Build(const std::vector<Box>& boxes) {
    content::VoxelMesher mesher;
    for (const Box& b : boxes)
        mesher.AddBox(b.lo, b.hi, b.colour);
    return mesher.Build();
}

// Unit voxels at the given integer cells.
std::vector<Box> Voxels(const std::vector<glm::ivec3>& cells) {
    std::vector<Box> out;
    for (const glm::ivec3& c : cells)
        out.push_back({glm::vec3(c), glm::vec3(c) + 1.0f, kRed});
    return out;
}

// What a ray from outside sees first: the nearest triangle facing it, the later of two at the
// same depth (drawn later, it wins the depth test), as distance and colour.
struct Hit {
    float t = -1.0f;
    glm::vec4 colour{0.0f};
};
Hit Cast(const engine::Mesh& m, const glm::vec3& origin, const glm::vec3& dir) {
    Hit best;
    for (std::size_t t = 0; t < m.indices.size(); t += 3) {
        const glm::vec3 p0 = m.positions[m.indices[t]], p1 = m.positions[m.indices[t + 1]],
                        p2 = m.positions[m.indices[t + 2]];
        if (glm::dot(m.normals[m.indices[t]], dir) >= 0.0f) continue;
        const glm::vec3 e1 = p1 - p0, e2 = p2 - p0, q = glm::cross(dir, e2);
        const float det = glm::dot(e1, q);
        if (std::abs(det) < 1e-12f) continue;
        const glm::vec3 s = origin - p0;
        const float bu = glm::dot(s, q) / det;
        const glm::vec3 r = glm::cross(s, e1);
        const float bv = glm::dot(dir, r) / det;
        const float d = glm::dot(e2, r) / det;
        if (bu < -1e-5f || bv < -1e-5f || bu + bv > 1.0f + 1e-5f || d <= 0.0f) continue;
        if (best.t < 0.0f || d <= best.t + 1e-5f) best = {d, m.colors[m.indices[t]]};
    }
    return best;
}

// The meshed boxes look as every face of every box drawn looks, seen along the axes and aslant
// from all sides: on each of many rays the same colour at the same depth, or nothing.
void ExpectSameLook(const engine::Mesh& meshed, const std::vector<Box>& boxes) {
    ASSERT_TRUE(meshed.IsValid());
    engine::Mesh all;
    for (const Box& b : boxes)
        all.AddBox(b.lo, b.hi, b.colour);
    EXPECT_EQ(meshed.bounds().min, all.bounds().min);
    EXPECT_EQ(meshed.bounds().max, all.bounds().max);
    const glm::vec3 centre = (all.bounds().min + all.bounds().max) * 0.5f;
    const float reach = glm::length(all.bounds().max - all.bounds().min);
    std::vector<glm::vec3> dirs = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (float sx : {-1.0f, 1.0f})
        for (float sy : {-1.0f, 1.0f})
            for (float sz : {-1.0f, 1.0f})
                dirs.push_back(glm::normalize(glm::vec3(sx * 0.83f, sy * 0.41f, sz * 0.63f)));
    int mismatches = 0;
    for (const glm::vec3& dir : dirs) {
        // A grid of rays across the view that never lines up with the boxes' edges.
        const glm::vec3 side =
            glm::normalize(glm::cross(dir, std::abs(dir.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0)));
        const glm::vec3 up = glm::cross(side, dir);
        for (int i = 0; i < 37; ++i) {
            for (int j = 0; j < 37; ++j) {
                const float x = (static_cast<float>(i) + 0.377f) / 37.0f - 0.5f;
                const float y = (static_cast<float>(j) + 0.613f) / 37.0f - 0.5f;
                const glm::vec3 origin = centre - dir * reach * 2.0f + (side * x + up * y) * reach;
                const Hit want = Cast(all, origin, dir), got = Cast(meshed, origin, dir);
                const bool same = (want.t < 0.0f && got.t < 0.0f) ||
                                  (want.t >= 0.0f && got.t >= 0.0f && std::abs(want.t - got.t) < 1e-4f &&
                                   want.colour == got.colour);
                if (!same && ++mismatches <= 3)
                    ADD_FAILURE() << "ray along (" << dir.x << ", " << dir.y << ", " << dir.z << ") at " << i
                                  << ", " << j << ": the boxes show depth " << want.t << ", the mesh "
                                  << got.t;
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
}

// No T-junction: no edge that is not shared by a triangle on its other side has another edge
// along the same line ending inside it. Where rectangles meet, both sides of the edge are split
// at the same points, so no crack opens between them once the corners are transformed and
// rounded. (A corner that only touches an edge, its own edges running elsewhere, as where a part
// is pushed into a face or a step meets a wall, has faces on both sides of it and opens nothing.)
void ExpectNoTJunctions(const engine::Mesh& m) {
    using Edge = std::array<float, 6>;
    auto edgeOf = [](const glm::vec3& a, const glm::vec3& b) { return Edge{a.x, a.y, a.z, b.x, b.y, b.z}; };
    std::set<Edge> edges;
    for (std::size_t t = 0; t < m.indices.size(); t += 3)
        for (std::size_t e = 0; e < 3; ++e)
            edges.insert(edgeOf(m.positions[m.indices[t + e]], m.positions[m.indices[t + (e + 1) % 3]]));
    auto collinear = [](const glm::vec3& u, const glm::vec3& w) {
        return glm::length(glm::cross(u, w)) <= 1e-6f * glm::length(u) * glm::length(w);
    };
    int found = 0;
    for (const Edge& e : edges) {
        const glm::vec3 a(e[0], e[1], e[2]), b(e[3], e[4], e[5]);
        if (edges.contains(edgeOf(b, a))) continue;
        const glm::vec3 ab = b - a;
        const float length2 = glm::dot(ab, ab);
        for (const Edge& f : edges) {
            // Either end of another edge along the same line, strictly inside this one.
            const glm::vec3 p(f[0], f[1], f[2]), q(f[3], f[4], f[5]);
            if (!collinear(q - p, ab)) continue;
            for (const glm::vec3& x : {p, q}) {
                const float along = glm::dot(x - a, ab);
                if (along <= 1e-6f * length2 || along >= (1.0f - 1e-6f) * length2) continue;
                if (!collinear(x - a, ab)) continue;
                if (++found <= 3)
                    ADD_FAILURE() << "an edge along the line ends at (" << x.x << ", " << x.y << ", " << x.z
                                  << "), inside the edge (" << a.x << ", " << a.y << ", " << a.z << ") to ("
                                  << b.x << ", " << b.y << ", " << b.z << ")";
            }
        }
    }
    EXPECT_EQ(found, 0);
}

TEST(VoxelMesherTest, ShapesKeepTheirLookInFewerTriangles) {
    struct Case {
        const char* name;
        std::vector<Box> boxes;
        std::size_t triangles;
    };
    const std::vector<Case> cases = {
        // Eight voxels make one cube: its six sides, one rectangle each.
        {"2x2x2 cube",
         Voxels({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}}),
         12},
        // An L: front and back take two rectangles each, the inner corner keeps its two faces.
        // The upper rectangle's corner lies on the lower one's top edge, which is split there
        // into a fan of three.
        {"L", Voxels({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}), 24},
        // Two colours side by side lose the faces between them but keep their sides apart.
        {"red beside blue", {{{0, 0, 0}, {1, 1, 1}, kRed}, {{1, 0, 0}, {2, 1, 1}, kBlue}}, 20},
        // Off the grid: a bar pushed halfway into a cube and a small block standing on it. The
        // bar's end inside the cube and the block's underside go; the cube's sides stay whole.
        {"offset parts",
         {{{0, 0, 0}, {1, 1, 1}, kRed},
          {{0.5f, 0.25f, 0.25f}, {1.5f, 0.75f, 0.75f}, kBlue},
          {{0.25f, 1.0f, 0.25f}, {0.75f, 1.5f, 0.75f}, kBlue}},
         12 + 10 + 10},
        // Three bars crossing, as the stars are made: none of them is cut round the others.
        {"crossing bars",
         {{{-1, -0.2f, -0.2f}, {1, 0.2f, 0.2f}, kRed},
          {{-0.2f, -1, -0.2f}, {0.2f, 1, 0.2f}, kRed},
          {{-0.2f, -0.2f, -1}, {0.2f, 0.2f, 1}, kBlue}},
         36},
        // Placed by centre and size, as the models place them: 0.04 + 0.13 and 0.23 - 0.06 meet a
        // rounding error apart, and still count as touching.
        {"rounded meeting",
         {{{-0.06f, 0.04f - 0.13f, -0.06f}, {0.06f, 0.04f + 0.13f, 0.06f}, kRed},
          {{-0.06f, 0.23f - 0.06f, -0.06f}, {0.06f, 0.23f + 0.06f, 0.06f}, kRed}},
         12},
        // The same box twice: the one added later is what shows.
        {"same place", {{{0, 0, 0}, {1, 1, 1}, kRed}, {{0, 0, 0}, {1, 1, 1}, kBlue}}, 12},
        // A box seen through hides nothing: the red face against it stays, its own goes.
        {"see-through neighbour",
         {{{0, 0, 0}, {1, 1, 1}, {0.5f, 0.5f, 1.0f, 0.5f}}, {{1, 0, 0}, {2, 1, 1}, kRed}},
         22},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const engine::Mesh m = Build(c.boxes);
        EXPECT_EQ(m.triangleCount(), c.triangles);
        ExpectSameLook(m, c.boxes);
        ExpectNoTJunctions(m);
    }
}

// A hollow 3 x 3 x 3 shell keeps its outside and the six faces looking into the hole.
TEST(VoxelMesherTest, HollowShellKeepsTheFacesIntoTheHole) {
    std::vector<glm::ivec3> cells;
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 3; ++y)
            for (int z = 0; z < 3; ++z)
                if (x != 1 || y != 1 || z != 1) cells.push_back({x, y, z});
    const engine::Mesh m = Build(Voxels(cells));
    ExpectSameLook(m, Voxels(cells));
    EXPECT_EQ(m.triangleCount(), 24u);
    const glm::vec3 hole(1.5f);
    int inward = 0;
    for (std::size_t t = 0; t < m.indices.size(); t += 3) {
        const glm::vec3 c =
            (m.positions[m.indices[t]] + m.positions[m.indices[t + 1]] + m.positions[m.indices[t + 2]]) /
            3.0f;
        if (glm::all(glm::lessThan(glm::abs(c - hole), glm::vec3(0.51f)))) {
            EXPECT_GT(glm::dot(hole - c, m.normals[m.indices[t]]), 0.0f)
                << "an inner face looks away from the hole";
            ++inward;
        }
    }
    EXPECT_EQ(inward, 12);
}

// The pickups as drawn (the coin first, whose edge showed a crack): relief, rims and outlines
// make many rectangles that end on another's edge, on the faces and at the silhouette.
TEST(VoxelMesherTest, PickupModelsMeetEdgeToEdge) {
    for (std::string_view tag : content::KnownPickupTags()) {
        SCOPED_TRACE(std::string(tag));
        const std::shared_ptr<const engine::Mesh> m = content::PickupMesh(tag);
        ASSERT_TRUE(m && m->IsValid());
        ExpectNoTJunctions(*m);
    }
}

} // namespace
