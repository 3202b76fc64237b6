#include "content/VoxelMesher.h"

#include <algorithm>
#include <array>
#include <map>
#include <utility>

#include <glm/common.hpp>

namespace content {

namespace {

// The six faces in engine::BoxFace order: +x, -x, +y, -y, +z, -z.
constexpr int kFaceCount = 6;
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

    engine::Mesh mesh;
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
            mesh.AddBoxFace(static_cast<engine::BoxFace>(f), q.lo, q.hi, b.colour, b.uv);
        }
    }
    return mesh;
}

} // namespace content
