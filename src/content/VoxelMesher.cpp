#include "content/VoxelMesher.h"

#include <algorithm>
#include <array>
#include <map>
#include <utility>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

namespace content {

namespace {

// The six faces in engine::BoxFace order: +x, -x, +y, -y, +z, -z.
constexpr int kFaceCount = 6;
constexpr std::array<glm::vec3, kFaceCount> kNormals{
    {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}}};
int AxisOf(int face) {
    return face / 2;
}
bool Outward(int face) {
    return face % 2 == 0;
}

// Every coordinate along one axis, each replaced by the lowest of the values within kSnap of it.
class AxisSnap {
public:
    void Add(float v) { values_.push_back(v); }
    void Seal() {
        std::sort(values_.begin(), values_.end());
        std::size_t start = 0;
        for (std::size_t i = 0; i < values_.size(); ++i) {
            if (values_[i] - values_[start] > VoxelMesher::kSnap) start = i;
            to_.push_back(values_[start]);
        }
    }
    float operator()(float v) const {
        const auto it = std::lower_bound(values_.begin(), values_.end(), v);
        return to_[static_cast<std::size_t>(it - values_.begin())];
    }

private:
    std::vector<float> values_;
    std::vector<float> to_;
};

// Per face, the corners bottom-left, bottom-right, top-right and top-left as seen from outside,
// each a choice of low (0) or high (1) per axis: the layout engine::Mesh::AddBoxFace uses, so
// a rectangle drawn here winds and reads its texture as one of its faces would.
constexpr std::array<std::array<std::array<int, 3>, 4>, kFaceCount> kCorners{{
    {{{1, 0, 0}, {1, 0, 1}, {1, 1, 1}, {1, 1, 0}}},
    {{{0, 0, 1}, {0, 0, 0}, {0, 1, 0}, {0, 1, 1}}},
    {{{0, 1, 0}, {1, 1, 0}, {1, 1, 1}, {0, 1, 1}}},
    {{{0, 0, 1}, {1, 0, 1}, {1, 0, 0}, {0, 0, 0}}},
    {{{1, 0, 1}, {0, 0, 1}, {0, 1, 1}, {1, 1, 1}}},
    {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}},
}};

// The ends of edges parallel to the axes, found by the line the edge lies on: for axis k and
// the two other coordinates, the ends' coordinates along k, sorted.
class AxisLines {
public:
    /// Adds the edge from `from` to `to`, which differ along one axis only.
    void Add(const glm::vec3& from, const glm::vec3& to) {
        const int k = AxisBetween(from, to);
        std::vector<float>& along = lines_[Key(k, from)];
        along.push_back(from[k]);
        along.push_back(to[k]);
    }
    void Seal() {
        for (auto& [key, along] : lines_) {
            std::sort(along.begin(), along.end());
            along.erase(std::unique(along.begin(), along.end()), along.end());
        }
    }
    /// The ends of other edges on the same line that lie strictly between `from` and `to`
    /// (which differ along one axis only), in order from `from` to `to`.
    std::vector<glm::vec3> Between(const glm::vec3& from, const glm::vec3& to) const {
        const int k = AxisBetween(from, to);
        std::vector<glm::vec3> out;
        const auto it = lines_.find(Key(k, from));
        if (it == lines_.end()) return out;
        const float lo = std::min(from[k], to[k]), hi = std::max(from[k], to[k]);
        for (float c : it->second) {
            if (c <= lo || c >= hi) continue;
            glm::vec3 p = from;
            p[k] = c;
            out.push_back(p);
        }
        if (from[k] > to[k]) std::reverse(out.begin(), out.end());
        return out;
    }

private:
    static int AxisBetween(const glm::vec3& from, const glm::vec3& to) {
        int k = 0;
        while (k < 2 && from[k] == to[k])
            ++k;
        return k;
    }
    static std::array<float, 3> Key(int k, const glm::vec3& p) {
        return {static_cast<float>(k), p[(k + 1) % 3], p[(k + 2) % 3]};
    }
    std::map<std::array<float, 3>, std::vector<float>> lines_;
};

std::vector<float> Sorted(std::vector<float> v) {
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
    return v;
}

} // namespace

void VoxelMesher::AddBox(const glm::vec3& min, const glm::vec3& max, const glm::vec4& colour,
                         const engine::UvRect& uv) {
    boxes_.push_back({glm::min(min, max), glm::max(min, max), colour, uv});
}

engine::Mesh VoxelMesher::Build() const {
    std::array<AxisSnap, 3> snap;
    for (const Box& b : boxes_) {
        for (int a = 0; a < 3; ++a) {
            snap[static_cast<std::size_t>(a)].Add(b.lo[a]);
            snap[static_cast<std::size_t>(a)].Add(b.hi[a]);
        }
    }
    for (AxisSnap& s : snap)
        s.Seal();
    std::vector<Box> boxes = boxes_;
    for (Box& b : boxes) {
        for (int a = 0; a < 3; ++a) {
            b.lo[a] = snap[static_cast<std::size_t>(a)](b.lo[a]);
            b.hi[a] = snap[static_cast<std::size_t>(a)](b.hi[a]);
        }
    }

    // The faces by plane: which way they face and where the plane lies along its axis. Each
    // list keeps the order the boxes were added in.
    std::map<std::pair<int, float>, std::vector<std::size_t>> planes;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        for (int f = 0; f < kFaceCount; ++f) {
            const int a = AxisOf(f);
            planes[{f, Outward(f) ? boxes[i].hi[a] : boxes[i].lo[a]}].push_back(i);
        }
    }

    auto sameLook = [&](std::size_t i, std::size_t j) {
        const Box &x = boxes[i], &y = boxes[j];
        return x.colour == y.colour && x.uv.min == y.uv.min && x.uv.max == y.uv.max;
    };

    std::vector<Rect> rects;
    constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    for (const auto& [plane, faces] : planes) {
        // Plain variables, not a structured binding: the lambdas below capture them (clang 14
        // refuses to capture a binding).
        const auto f = std::get<0>(plane);
        const auto w = std::get<1>(plane);
        const int a = AxisOf(f), u = (a + 1) % 3, v = (a + 2) % 3;

        // The opaque boxes whose inside lies right in front of this plane: the face is hidden
        // wherever one of them reaches across it.
        std::vector<std::size_t> covers;
        for (std::size_t j = 0; j < boxes.size(); ++j) {
            const Box& b = boxes[j];
            if (b.colour.a < 1.0f) continue;
            const bool inFront = Outward(f) ? (b.lo[a] <= w && w < b.hi[a]) : (b.lo[a] < w && w <= b.hi[a]);
            if (inFront) covers.push_back(j);
        }

        // Cut the plane into cells at every edge of a face or a cover, so that each cell lies
        // wholly inside or wholly outside each of them.
        float uLo = boxes[faces.front()].lo[u], uHi = boxes[faces.front()].hi[u];
        float vLo = boxes[faces.front()].lo[v], vHi = boxes[faces.front()].hi[v];
        std::vector<float> us, vs;
        for (std::size_t i : faces) {
            uLo = std::min(uLo, boxes[i].lo[u]);
            uHi = std::max(uHi, boxes[i].hi[u]);
            vLo = std::min(vLo, boxes[i].lo[v]);
            vHi = std::max(vHi, boxes[i].hi[v]);
            us.insert(us.end(), {boxes[i].lo[u], boxes[i].hi[u]});
            vs.insert(vs.end(), {boxes[i].lo[v], boxes[i].hi[v]});
        }
        for (std::size_t j : covers) {
            for (float c : {boxes[j].lo[u], boxes[j].hi[u]})
                if (c > uLo && c < uHi) us.push_back(c);
            for (float c : {boxes[j].lo[v], boxes[j].hi[v]})
                if (c > vLo && c < vHi) vs.push_back(c);
        }
        us = Sorted(std::move(us));
        vs = Sorted(std::move(vs));
        if (us.size() < 2 || vs.size() < 2) continue;
        const std::size_t nu = us.size() - 1, nv = vs.size() - 1;

        // Each cell shows the box whose face was added last over it, unless a cover hides it.
        // Cells are tested at their centres: snapped edges are far enough apart for the centre
        // to lie strictly between them.
        auto inside = [&](const Box& b, float cu, float cv) {
            return b.lo[u] < cu && cu < b.hi[u] && b.lo[v] < cv && cv < b.hi[v];
        };
        std::vector<std::size_t> shown(nu * nv, kNone);
        std::vector<bool> hidden(nu * nv, false);
        for (std::size_t iv = 0; iv < nv; ++iv) {
            const float cv = (vs[iv] + vs[iv + 1]) * 0.5f;
            for (std::size_t iu = 0; iu < nu; ++iu) {
                const float cu = (us[iu] + us[iu + 1]) * 0.5f;
                const std::size_t c = iv * nu + iu;
                hidden[c] = std::any_of(covers.begin(), covers.end(),
                                        [&](std::size_t j) { return inside(boxes[j], cu, cv); });
                if (hidden[c]) continue;
                for (auto it = faces.rbegin(); it != faces.rend(); ++it) {
                    if (inside(boxes[*it], cu, cv)) {
                        shown[c] = *it;
                        break;
                    }
                }
            }
        }

        // Greedy rectangles over the shown cells: grow along u, then along v while the whole run
        // fits. A hidden cell fits any rectangle: whatever is drawn there lies inside an opaque
        // box, behind the surface that box shows. So a face crossed by another part stays one
        // rectangle instead of being cut round it.
        std::vector<bool> used(nu * nv, false);
        auto fits = [&](std::size_t iu, std::size_t iv, std::size_t like) {
            const std::size_t c = iv * nu + iu;
            return hidden[c] || (!used[c] && shown[c] != kNone && sameLook(shown[c], like));
        };
        auto showsAny = [&](std::size_t u0, std::size_t u1, std::size_t v0, std::size_t v1) {
            for (std::size_t r = v0; r <= v1; ++r)
                for (std::size_t k = u0; k <= u1; ++k)
                    if (!hidden[r * nu + k]) return true;
            return false;
        };
        struct Quad {
            glm::vec3 lo, hi;
            std::size_t box;
        };
        std::vector<Quad> quads;
        auto quadOf = [&](std::size_t u0, std::size_t u1, std::size_t v0, std::size_t v1, std::size_t box) {
            Quad q{glm::vec3(0.0f), glm::vec3(0.0f), box};
            q.lo[a] = q.hi[a] = w;
            q.lo[u] = us[u0];
            q.hi[u] = us[u1 + 1];
            q.lo[v] = vs[v0];
            q.hi[v] = vs[v1 + 1];
            return q;
        };
        for (std::size_t iv = 0; iv < nv; ++iv) {
            for (std::size_t iu = 0; iu < nu; ++iu) {
                const std::size_t first = shown[iv * nu + iu];
                if (first == kNone || used[iv * nu + iu]) continue;
                std::size_t iu1 = iu;
                while (iu1 + 1 < nu && fits(iu1 + 1, iv, first))
                    ++iu1;
                std::size_t iv1 = iv;
                while (iv1 + 1 < nv) {
                    bool whole = true;
                    for (std::size_t k = iu; k <= iu1 && whole; ++k)
                        whole = fits(k, iv1 + 1, first);
                    if (!whole) break;
                    ++iv1;
                }
                // Hidden cells past the last shown one add nothing.
                while (iv1 > iv && !showsAny(iu, iu1, iv1, iv1))
                    --iv1;
                while (iu1 > iu && !showsAny(iu1, iu1, iv, iv1))
                    --iu1;
                for (std::size_t r = iv; r <= iv1; ++r)
                    for (std::size_t k = iu; k <= iu1; ++k)
                        if (!hidden[r * nu + k]) used[r * nu + k] = true;
                quads.push_back(quadOf(iu, iu1, iv, iv1, first));
            }
        }

        // Where colours cut a plane into more rectangles than it has faces that show at all,
        // those faces drawn whole are fewer, and look as they always did.
        std::vector<Quad> whole;
        for (std::size_t i : faces) {
            const auto firstAbove = [&](const std::vector<float>& cs, float c) {
                return static_cast<std::size_t>(std::upper_bound(cs.begin(), cs.end(), c) - cs.begin());
            };
            const std::size_t u0 = firstAbove(us, boxes[i].lo[u]) - 1,
                              u1 = firstAbove(us, boxes[i].hi[u]) - 2;
            const std::size_t v0 = firstAbove(vs, boxes[i].lo[v]) - 1,
                              v1 = firstAbove(vs, boxes[i].hi[v]) - 2;
            if (boxes[i].lo[u] < boxes[i].hi[u] && boxes[i].lo[v] < boxes[i].hi[v] &&
                showsAny(u0, u1, v0, v1))
                whole.push_back(quadOf(u0, u1, v0, v1, i));
        }
        for (const Quad& q : whole.size() < quads.size() ? whole : quads) {
            const Box& b = boxes[q.box];
            rects.push_back({f, q.lo, q.hi, b.colour, b.uv});
        }
    }
    return Weld(rects);
}

engine::Mesh VoxelMesher::Weld(const std::vector<Rect>& rects) {
    // A rectangle's edge that ends inside another's edge on the same line (a T-junction) leaves
    // a crack: the two sides are split into triangles differently, their edges only nearly
    // meet once transformed, and a pixel centre between them is drawn by neither. So every
    // edge takes the ends of the edges along it as vertices of its own, and its rectangle is
    // cut into triangles through them: the surface is then closed edge to edge.
    AxisLines edges;
    auto cornerOf = [](const Rect& r, int c) {
        const std::array<int, 3>& pick =
            kCorners[static_cast<std::size_t>(r.face)][static_cast<std::size_t>(c)];
        return glm::vec3(pick[0] ? r.hi.x : r.lo.x, pick[1] ? r.hi.y : r.lo.y, pick[2] ? r.hi.z : r.lo.z);
    };
    for (const Rect& r : rects)
        for (int c = 0; c < 4; ++c)
            edges.Add(cornerOf(r, c), cornerOf(r, (c + 1) % 4));
    edges.Seal();

    engine::Mesh mesh;
    for (const Rect& r : rects) {
        const auto face = static_cast<engine::BoxFace>(r.face);
        // The outline counter-clockwise from outside: each corner, then the points on the edge
        // to the next one.
        std::array<glm::vec3, 4> corner;
        for (int c = 0; c < 4; ++c)
            corner[static_cast<std::size_t>(c)] = cornerOf(r, c);
        std::vector<glm::vec3> outline;
        for (std::size_t c = 0; c < 4; ++c) {
            outline.push_back(corner[c]);
            const std::vector<glm::vec3> between = edges.Between(corner[c], corner[(c + 1) % 4]);
            outline.insert(outline.end(), between.begin(), between.end());
        }
        if (outline.size() == 4) {
            mesh.AddBoxFace(face, r.lo, r.hi, r.colour, r.uv);
            continue;
        }

        const auto base = static_cast<std::uint32_t>(mesh.positions.size());
        const glm::vec3 normal = kNormals[static_cast<std::size_t>(r.face)];
        // Texture coordinates follow the position across the rectangle, as AddBoxFace lays
        // them: min at the bottom-left corner, max at the top-right.
        const glm::vec3 right = corner[1] - corner[0], up = corner[3] - corner[0];
        auto addVertex = [&](const glm::vec3& p) {
            const float s = glm::dot(p - corner[0], right) / glm::dot(right, right);
            const float t = glm::dot(p - corner[0], up) / glm::dot(up, up);
            mesh.positions.push_back(p);
            mesh.normals.push_back(normal);
            mesh.uvs.push_back(r.uv.min + (r.uv.max - r.uv.min) * glm::vec2(s, t));
            mesh.colors.push_back(r.colour);
        };
        for (const glm::vec3& p : outline)
            addVertex(p);
        // Clip ears at true corners, points not on a line with their neighbours, so that every
        // triangle has area: n points make n - 2 triangles. An ear is clipped only while what
        // is left keeps three true corners, else its last points would lie on one line.
        // The way the outline turns at its corners (the face layout's winding, whichever way
        // that is about the normal).
        const glm::vec3 turn = glm::cross(corner[1] - corner[0], corner[2] - corner[1]);
        std::vector<std::uint32_t> left(outline.size());
        for (std::uint32_t i = 0; i < left.size(); ++i)
            left[i] = i;
        auto isCorner = [&](const std::vector<std::uint32_t>& ring, std::size_t i) {
            const std::size_t m = ring.size();
            const glm::vec3 a = outline[ring[(i + m - 1) % m]], b = outline[ring[i]],
                            c = outline[ring[(i + 1) % m]];
            return glm::dot(glm::cross(b - a, c - b), turn) > 0.0f;
        };
        auto cornerCount = [&](const std::vector<std::uint32_t>& ring) {
            std::size_t count = 0;
            for (std::size_t i = 0; i < ring.size(); ++i)
                count += isCorner(ring, i) ? 1 : 0;
            return count;
        };
        while (left.size() > 3) {
            bool clipped = false;
            for (std::size_t i = 0; i < left.size() && !clipped; ++i) {
                if (!isCorner(left, i)) continue;
                std::vector<std::uint32_t> rest = left;
                rest.erase(rest.begin() + static_cast<std::ptrdiff_t>(i));
                if (cornerCount(rest) < 3) continue;
                const std::size_t m = left.size();
                for (std::uint32_t k : {left[(i + m - 1) % m], left[i], left[(i + 1) % m]})
                    mesh.indices.push_back(base + k);
                left = std::move(rest);
                clipped = true;
            }
            if (!clipped) break;
        }
        if (left.size() == 3) {
            for (std::uint32_t k : left)
                mesh.indices.push_back(base + k);
            continue;
        }
        // Should no ear be clippable, a fan round the middle of what is left closes the rest.
        const auto centre = static_cast<std::uint32_t>(mesh.positions.size() - base);
        glm::vec3 middle(0.0f);
        for (std::uint32_t k : left)
            middle += outline[k];
        addVertex(middle / static_cast<float>(left.size()));
        for (std::size_t i = 0; i < left.size(); ++i)
            for (std::uint32_t k : {centre, left[i], left[(i + 1) % left.size()]})
                mesh.indices.push_back(base + k);
    }
    return mesh;
}

} // namespace content
