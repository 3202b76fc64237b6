#include "content/ObstacleArt.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <mutex>
#include <tuple>
#include <utility>
#include <vector>

#include <glm/geometric.hpp>

namespace content {

namespace {

using engine::BoxFace;

constexpr glm::vec4 kBarrierRed{0.86f, 0.12f, 0.1f, 1.0f};
constexpr glm::vec4 kBarrierWhite{0.95f, 0.93f, 0.9f, 1.0f};
constexpr glm::vec4 kBoardYellow{1.0f, 0.8f, 0.08f, 1.0f};
constexpr glm::vec4 kBoardSide{0.8f, 0.6f, 0.05f, 1.0f};
constexpr glm::vec4 kBlack{0.1f, 0.1f, 0.11f, 1.0f};
constexpr glm::vec4 kSteel{0.3f, 0.31f, 0.34f, 1.0f};
constexpr glm::vec4 kWallBody{0.3f, 0.34f, 0.46f, 1.0f};
constexpr glm::vec4 kWallFrame{0.14f, 0.15f, 0.2f, 1.0f};
constexpr glm::vec4 kWallFace{0.86f, 0.88f, 0.92f, 1.0f};
constexpr glm::vec4 kWallRoof{0.48f, 0.52f, 0.62f, 1.0f};
constexpr glm::vec4 kGlass{0.12f, 0.16f, 0.24f, 1.0f};
constexpr glm::vec4 kLamp{1.0f, 0.9f, 0.35f, 1.0f};
constexpr glm::vec4 kLavaCrust{0.5f, 0.08f, 0.02f, 1.0f};
constexpr glm::vec4 kLavaDeep{0.95f, 0.3f, 0.02f, 1.0f};
constexpr glm::vec4 kLavaHot{1.0f, 0.55f, 0.06f, 1.0f};
constexpr glm::vec4 kLavaWhiteHot{1.0f, 0.88f, 0.3f, 1.0f};
constexpr glm::vec4 kLaneLine{0.88f, 0.86f, 0.8f, 1.0f};

constexpr glm::vec3 kUp{0.0f, 1.0f, 0.0f};
constexpr glm::vec3 kFront{0.0f, 0.0f, -1.0f};

// Appends faces to one mesh.
struct Faces {
    engine::Mesh mesh;

    // The convex polygon `points` facing `normal`, as a fan.
    void Polygon(std::vector<glm::vec3> points, const glm::vec3& normal, const glm::vec4& colour) {
        mesh.AddPolygon(std::move(points), normal, colour);
    }

    // The listed faces of the box from `lo` to `hi`.
    void Box(const glm::vec3& lo, const glm::vec3& hi, const glm::vec4& colour,
             std::initializer_list<BoxFace> faces) {
        for (BoxFace f : faces)
            mesh.AddBoxFace(f, lo, hi, colour, {});
    }

    // A front-facing rectangle at depth z (facing -z, towards the camera).
    void Front(float x0, float x1, float y0, float y1, float z, const glm::vec4& colour) {
        Polygon({{x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}}, kFront, colour);
    }

    // A flat mark facing up at height y, cut into short pieces along z (see the header).
    void Flat(float x0, float x1, float z0, float z1, float y, const glm::vec4& colour,
              float piece = kRoadPiece) {
        const int n = std::max(1, static_cast<int>(std::ceil((z1 - z0) / piece - 1e-4f)));
        for (int i = 0; i < n; ++i) {
            const float a = z0 + (z1 - z0) * static_cast<float>(i) / static_cast<float>(n);
            const float b = z0 + (z1 - z0) * static_cast<float>(i + 1) / static_cast<float>(n);
            Polygon({{x0, y, a}, {x1, y, a}, {x1, y, b}, {x0, y, b}}, kUp, colour);
        }
    }

    // Diagonal stripes in `colour` over the front rectangle [x0, x1] x [y0, y1] at depth z: bands
    // `width` wide, leaning at 45 degrees, every other band drawn.
    void Stripes(float x0, float x1, float y0, float y1, float z, float width, const glm::vec4& colour) {
        const float h = y1 - y0;
        for (float a = x0 - h; a < x1; a += 2.0f * width) {
            // The band's parallelogram, clipped to the rectangle.
            std::vector<glm::vec2> poly{{a, y0}, {a + width, y0}, {a + width + h, y1}, {a + h, y1}};
            auto clip = [&](auto inside, auto cross) {
                std::vector<glm::vec2> out;
                for (std::size_t i = 0; i < poly.size(); ++i) {
                    const glm::vec2 p = poly[i], q = poly[(i + 1) % poly.size()];
                    if (inside(p)) out.push_back(p);
                    if (inside(p) != inside(q)) out.push_back(cross(p, q));
                }
                poly = std::move(out);
            };
            auto atX = [](float x) {
                return [x](glm::vec2 p, glm::vec2 q) {
                    return glm::vec2(x, p.y + (q.y - p.y) * (x - p.x) / (q.x - p.x));
                };
            };
            clip([&](glm::vec2 p) { return p.x >= x0; }, atX(x0));
            clip([&](glm::vec2 p) { return p.x <= x1; }, atX(x1));
            if (poly.size() < 3) continue;
            std::vector<glm::vec3> points;
            for (const glm::vec2& p : poly)
                points.emplace_back(p.x, p.y, z);
            Polygon(std::move(points), kFront, colour);
        }
    }

    std::shared_ptr<const engine::Mesh> Done() {
        return std::make_shared<const engine::Mesh>(std::move(mesh));
    }
};

using SizeKey = std::tuple<float, float, float, float, float, float, float, float>;

SizeKey KeyOf(const glm::vec3& size, float extra, const glm::vec4& colour) {
    return {size.x, size.y, size.z, extra, colour.r, colour.g, colour.b, colour.a};
}

// One cache per kind of model: made on first use, shared afterwards.
template <typename Make>
std::shared_ptr<const engine::Mesh> Cached(std::map<SizeKey, std::shared_ptr<const engine::Mesh>>& cache,
                                           std::mutex& lock, const SizeKey& key, Make make) {
    std::lock_guard<std::mutex> hold(lock);
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    return cache.emplace(key, make()).first->second;
}

std::shared_ptr<const engine::Mesh> MakeBarrier(const glm::vec3& size, const glm::vec4& shadow) {
    Faces f;
    const float hw = size.x * 0.5f, top = size.y * 0.5f, road = -top, hd = size.z * 0.5f;
    // The plank takes the top half; the road shows between the legs under it.
    const float plankLo = road + size.y * 0.5f;
    const float plankBack = -hd + 0.2f;
    const float leg = 0.14f;
    for (float side : {-1.0f, 1.0f}) {
        const float outer = side * (hw - 0.03f), inner = side * (hw - 0.03f - leg);
        // A leg as deep as the barrier, a foot on the road: it stands rather than floats.
        f.Box({std::min(outer, inner), road, -hd}, {std::max(outer, inner), plankLo, hd}, kSteel,
              {BoxFace::NegZ, BoxFace::PosX, BoxFace::NegX, BoxFace::PosY});
    }
    f.Box({-hw, plankLo, -hd}, {hw, top, plankBack}, kBarrierWhite,
          {BoxFace::NegZ, BoxFace::PosX, BoxFace::NegX});
    f.Box({-hw, plankLo, -hd}, {hw, top, plankBack}, kBarrierRed, {BoxFace::PosY});
    f.Stripes(-hw, hw, plankLo, top, -hd - kDecalLift, 0.22f, kBarrierRed);
    f.Flat(-hw - 0.2f, hw - 0.1f, -hd + 0.05f, hd + 0.45f, road + kDecalLift, shadow);
    return f.Done();
}

std::shared_ptr<const engine::Mesh> MakeBoard(const glm::vec3& size, float clearance,
                                              const glm::vec4& shadow) {
    Faces f;
    const float hw = size.x * 0.5f, top = size.y * 0.5f, low = -top, road = low - clearance,
                hd = size.z * 0.5f;
    const float post = 0.14f;
    const float postTop = top + 0.22f;
    for (float side : {-1.0f, 1.0f}) {
        const float outer = side * hw, inner = side * (hw - post);
        f.Box({std::min(outer, inner), road, -0.07f}, {std::max(outer, inner), postTop, 0.07f}, kSteel,
              {BoxFace::NegZ, BoxFace::PosX, BoxFace::NegX, BoxFace::PosY});
    }
    // The gantry's beam the board hangs from.
    f.Box({-hw + post, top, -0.08f}, {hw - post, top + 0.14f, 0.08f}, kBlack, {BoxFace::NegZ, BoxFace::PosY});
    // The board's sides stand a little inside the posts, so the two never share a plane.
    const float px = hw - post - 0.01f;
    f.Box({-px, low, -hd}, {px, top, hd}, kBoardYellow, {BoxFace::NegZ, BoxFace::PosY});
    f.Box({-px, low, -hd}, {px, top, hd}, kBoardSide, {BoxFace::PosX, BoxFace::NegX});
    const float z = -hd - kDecalLift;
    // Hazard stripes along the lower edge, the edge to pass under.
    const float band = std::min(0.36f, size.y * 0.25f);
    f.Stripes(-px, px, low, low + band, z, 0.2f, kBlack);
    // A down arrow above them: get down.
    const float tip = low + band + 0.15f;
    const float head = std::min(0.45f, (top - tip) * 0.45f);
    f.Polygon({{0.0f, tip, z}, {0.42f, tip + head, z}, {-0.42f, tip + head, z}}, kFront, kBlack);
    f.Front(-0.13f, 0.13f, tip + head - 0.01f, std::min(top - 0.12f, tip + 2.0f * head), z, kBlack);
    // Cast away from the light onto the road, well clear of the board's foot: it shows the board
    // hangs in the air.
    f.Flat(-hw - 0.45f, hw - 0.4f, -hd + 0.3f, hd + 1.1f, road + kDecalLift, shadow);
    return f.Done();
}

std::shared_ptr<const engine::Mesh> MakeWall(const glm::vec3& size, const glm::vec4& shadow) {
    Faces f;
    const float hw = size.x * 0.5f, hh = size.y * 0.5f, hl = size.z * 0.5f;
    f.Box({-hw, -hh, -hl}, {hw, hh, hl}, kWallFrame, {BoxFace::NegZ});
    f.Box({-hw, -hh, -hl}, {hw, hh, hl}, kWallBody, {BoxFace::PosX, BoxFace::NegX});
    f.Box({-hw, -hh, -hl}, {hw, hh, hl}, kWallFrame, {BoxFace::PosY});
    // The lit face inside its frame, a windscreen at the top, a red band and two lamps below.
    const float z1 = -hl - kDecalLift, z2 = z1 - kDecalLift;
    const float frame = 0.14f;
    f.Front(-hw + frame, hw - frame, -hh + frame, hh - frame, z1, kWallFace);
    f.Front(-hw + 0.3f, hw - 0.3f, hh - 0.85f, hh - 0.32f, z2, kGlass);
    f.Front(-hw + frame, hw - frame, -0.25f, 0.05f, z2, kBarrierRed);
    for (float side : {-1.0f, 1.0f})
        f.Front(side * 0.45f - 0.15f, side * 0.45f + 0.15f, -hh + 0.35f, -hh + 0.62f, z2, kLamp);
    // Roof lighter in the middle, and a band of windows along both sides.
    f.Flat(-hw + 0.3f, hw - 0.3f, -hl, hl, hh + kDecalLift, kWallRoof, size.z);
    for (float side : {-1.0f, 1.0f}) {
        const float x = side * (hw + kDecalLift);
        const glm::vec3 n(side, 0.0f, 0.0f);
        f.Polygon(
            {{x, 0.35f, -hl + 0.3f}, {x, 0.35f, hl - 0.3f}, {x, 0.95f, hl - 0.3f}, {x, 0.95f, -hl + 0.3f}}, n,
            kGlass);
    }
    f.Flat(-hw - 0.6f, hw - 0.3f, -hl + 0.2f, hl + 1.2f, -hh + kDecalLift, shadow);
    return f.Done();
}

std::shared_ptr<const engine::Mesh> MakeLava(const glm::vec3& size) {
    Faces f;
    const float hw = size.x * 0.5f, y = size.y * 0.5f + 2.0f * kDecalLift, hl = size.z * 0.5f;
    // A grid of cells with no vertex inside another cell's edge, so the bend cannot open cracks:
    // a crust at the rim, hot cells inside.
    const float rim = 0.1f;
    const std::array<float, 5> xs{-hw, -hw + rim, 0.0f, hw - rim, hw};
    std::vector<float> zs{-hl, -hl + rim};
    const int rows = std::max(1, static_cast<int>(std::round((size.z - 2.0f * rim) / 0.8f)));
    for (int r = 1; r < rows; ++r)
        zs.push_back(-hl + rim + (size.z - 2.0f * rim) * static_cast<float>(r) / static_cast<float>(rows));
    zs.push_back(hl - rim);
    zs.push_back(hl);
    for (std::size_t j = 0; j + 1 < zs.size(); ++j) {
        for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
            const bool edge = i == 0 || i + 2 == xs.size() || j == 0 || j + 2 == zs.size();
            // A fixed scatter of hotter cells, the same in every pool of this size.
            const std::size_t h = (i * 7 + j * 5 + (i * j) % 3) % 5;
            const glm::vec4& c = edge ? kLavaCrust : h == 0 ? kLavaWhiteHot : h < 3 ? kLavaHot : kLavaDeep;
            f.Polygon(
                {{xs[i], y, zs[j]}, {xs[i + 1], y, zs[j]}, {xs[i + 1], y, zs[j + 1]}, {xs[i], y, zs[j + 1]}},
                kUp, c);
        }
    }
    return f.Done();
}

std::shared_ptr<const engine::Mesh> MakeRoad(const glm::vec3& size, const glm::vec4& colour,
                                             float laneSpacing, float firstDash) {
    Faces f;
    const float hw = size.x * 0.5f, top = size.y * 0.5f, hl = size.z * 0.5f;
    f.Flat(-hw, hw, -hl, hl, top, colour, kRoadPiece);
    constexpr float kLine = 0.1f;
    for (float side : {-1.0f, 1.0f}) {
        const float x = side * laneSpacing * 0.5f;
        for (float z = -hl + firstDash; z + kDashLength <= hl + 1e-4f; z += kDashPeriod)
            f.Flat(x - kLine * 0.5f, x + kLine * 0.5f, z, z + kDashLength, top + kDecalLift * 0.5f,
                   kLaneLine);
    }
    return f.Done();
}

std::shared_ptr<const engine::Mesh> MakeRoadSide(const glm::vec3& size, const glm::vec4& colour) {
    Faces f;
    const glm::vec3 half = size * 0.5f;
    f.Box(-half, half, colour, {BoxFace::PosY, BoxFace::PosX, BoxFace::NegX});
    return f.Done();
}

} // namespace

std::shared_ptr<const engine::Mesh> BarrierMesh(const glm::vec3& size, const glm::vec4& shadow) {
    static std::map<SizeKey, std::shared_ptr<const engine::Mesh>> cache;
    static std::mutex lock;
    return Cached(cache, lock, KeyOf(size, 0.0f, shadow), [&] { return MakeBarrier(size, shadow); });
}

std::shared_ptr<const engine::Mesh> HangingBoardMesh(const glm::vec3& size, float clearance,
                                                     const glm::vec4& shadow) {
    static std::map<SizeKey, std::shared_ptr<const engine::Mesh>> cache;
    static std::mutex lock;
    return Cached(cache, lock, KeyOf(size, clearance, shadow),
                  [&] { return MakeBoard(size, clearance, shadow); });
}

std::shared_ptr<const engine::Mesh> WallMesh(const glm::vec3& size, const glm::vec4& shadow) {
    static std::map<SizeKey, std::shared_ptr<const engine::Mesh>> cache;
    static std::mutex lock;
    return Cached(cache, lock, KeyOf(size, 0.0f, shadow), [&] { return MakeWall(size, shadow); });
}

std::shared_ptr<const engine::Mesh> LavaMesh(const glm::vec3& size) {
    static std::map<SizeKey, std::shared_ptr<const engine::Mesh>> cache;
    static std::mutex lock;
    return Cached(cache, lock, KeyOf(size, 0.0f, glm::vec4(0.0f)), [&] { return MakeLava(size); });
}

std::shared_ptr<const engine::Mesh> RoadMesh(const glm::vec3& size, const glm::vec4& colour,
                                             float laneSpacing, float firstDash) {
    using Key = std::pair<SizeKey, float>;
    static std::map<Key, std::shared_ptr<const engine::Mesh>> cache;
    static std::mutex lock;
    std::lock_guard<std::mutex> hold(lock);
    const Key key{KeyOf(size, laneSpacing, colour), firstDash};
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    return cache.emplace(key, MakeRoad(size, colour, laneSpacing, firstDash)).first->second;
}

std::shared_ptr<const engine::Mesh> RoadSideMesh(const glm::vec3& size, const glm::vec4& colour) {
    static std::map<SizeKey, std::shared_ptr<const engine::Mesh>> cache;
    static std::mutex lock;
    return Cached(cache, lock, KeyOf(size, 0.0f, colour), [&] { return MakeRoadSide(size, colour); });
}

std::shared_ptr<const engine::Mesh> WithContactShadow(const std::shared_ptr<const engine::Mesh>& model,
                                                      float drop, float radius, const glm::vec4& shadow) {
    using Key = std::tuple<const engine::Mesh*, float, float, float, float, float, float>;
    // The model is kept with its copy, so its address cannot be reused by another while cached.
    using Entry = std::pair<std::shared_ptr<const engine::Mesh>, std::shared_ptr<const engine::Mesh>>;
    static std::map<Key, Entry> cache;
    static std::mutex lock;
    if (!model) return model;
    // A stand-in drawn from afar carries the same spot (built first: the lock is not reentrant).
    std::shared_ptr<const engine::Mesh> far =
        model->farMesh ? WithContactShadow(model->farMesh, drop, radius, shadow) : nullptr;
    std::lock_guard<std::mutex> hold(lock);
    const Key key{model.get(), drop, radius, shadow.r, shadow.g, shadow.b, shadow.a};
    auto it = cache.find(key);
    if (it != cache.end()) return it->second.second;
    Faces f;
    f.mesh = *model;
    // A hexagon reads as round at this size, and stays one whatever way the model turns. It lies
    // under the hazards' shadows, so where one falls over it the darker shadow shows.
    std::vector<glm::vec3> spot;
    for (int k = 0; k < 6; ++k) {
        const float a = static_cast<float>(k) * 1.0471976f;
        spot.emplace_back(radius * std::cos(a), -drop + kDecalLift * 0.5f, radius * std::sin(a));
    }
    f.Polygon(std::move(spot), kUp, shadow);
    f.mesh.farMesh = std::move(far);
    return cache.emplace(key, Entry{model, f.Done()}).first->second.second;
}

} // namespace content
