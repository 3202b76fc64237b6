#include "scenes/TrackTemplates.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "content/EffectArt.h"
#include "content/ObstacleArt.h"
#include "content/PickupArt.h"
#include "pickups/CollectibleCatalogue.h"
#include "platform/Animation.h"
#include "platform/AnimationClip.h"
#include "platform/Collider.h"
#include "platform/GameObject.h"
#include "platform/MeshRenderer.h"
#include "platform/Scene.h"
#include "scenes/SceneKit.h"
#include "state/Common.h"
#include "world/AnimPl.h"
#include "world/ObRandom.h"
#include "world/SetAnimationSpeed.h"

namespace scenes {

namespace {

using engine::GameObject;
using engine::Scene;

constexpr glm::vec4 kFloorColor{0.45f, 0.42f, 0.38f, 1.0f};
constexpr glm::vec4 kSideWallColor{0.55f, 0.35f, 0.25f, 1.0f};
constexpr glm::vec4 kBarrierColor{0.85f, 0.2f, 0.15f, 1.0f};
constexpr glm::vec4 kBoardColor{0.9f, 0.75f, 0.1f, 1.0f};
constexpr glm::vec4 kWallColor{0.35f, 0.35f, 0.45f, 1.0f};
constexpr glm::vec4 kLavaColor{1.0f, 0.35f, 0.0f, 1.0f};
// The contact shadows on the road: the road's colour, darkened.
constexpr glm::vec4 kShadowColor{kFloorColor.x * 0.6f, kFloorColor.y * 0.6f, kFloorColor.z * 0.6f, 1.0f};
// The lighter, smaller spot under a coin or pickup on the ground.
constexpr glm::vec4 kItemShadowColor{kFloorColor.x * 0.78f, kFloorColor.y * 0.78f, kFloorColor.z * 0.78f,
                                     1.0f};
constexpr float kItemShadow = 0.18f;
// Where the first lane dash of a block starts.
constexpr float kFirstDash = 0.6f;

// Draws `o` (a box made by MakeBox) with `mesh` instead of its plain box; its collider stays.
void Dress(GameObject& o, std::shared_ptr<const engine::Mesh> mesh) {
    o.GetComponent<engine::MeshRenderer>()->mesh = std::move(mesh);
}

float LaneX(int lane) { return static_cast<float>(lane) * track::kLaneSpacing; }

HazardPiece J(int lane, float z) { return {Hazard::Jump, lane, z, track::kBarrierDepth}; }
HazardPiece D(int lane, float z) { return {Hazard::Duck, lane, z, track::kBarrierDepth}; }
HazardPiece W(int lane, float z, float length) { return {Hazard::Wall, lane, z, length}; }
HazardPiece V(int lane, float z, float length) { return {Hazard::Lava, lane, z, length}; }

// Whether (lane, z) keeps `margin` clear of every hazard of the layout.
bool Free(const ObstacleLayout& layout, int lane, float z, float margin) {
    for (const HazardPiece& h : layout.hazards) {
        if (h.lane == lane && z > h.z - margin && z < h.z + h.length + margin) return false;
    }
    return true;
}

// The top of a hazard the runner must climb over.
float HazardTop(Hazard kind) {
    switch (kind) {
    case Hazard::Jump:
        return track::kJumpTop;
    case Hazard::Duck:
        return track::kDuckTop;
    case Hazard::Wall:
        return track::kWallTop;
    case Hazard::Lava:
        break;
    }
    return 0.0f;
}

// How high the bottom of a runner that took flight or the plane is when it has come `ahead`
// units further. It climbs at about 9.5 units a second (10 less a frame's gravity) while its
// forward speed doubles, at the most to 2 x 2 x 8.9 (the speed hours into a run); its ray and
// capsule reach 0.75 in front of it.
float ClimbHeight(float ahead) { return std::max(0.0f, ahead - 0.75f) * 9.5f / (4.0f * 8.9f); }

// Whether a runner taking off from (lane, z) climbs over everything ahead of it in its lane, in
// this block and in the next block's first row (3 units in).
bool ClimbClear(const ObstacleLayout& layout, int lane, float z) {
    for (const HazardPiece& h : layout.hazards) {
        if (h.lane != lane || h.z + h.length < z) continue;
        if (ClimbHeight(h.z - z) < HazardTop(h.kind) + 0.1f) return false;
    }
    return ClimbHeight(track::kObstacleLength + track::kEndMargin + 1.0f - z) >= track::kWallTop + 0.1f;
}

// The shared spinning clip of every coin (its default clip, started by the gating volume).
std::shared_ptr<const engine::AnimationClip> CoinSpin() {
    static const auto clip = [] {
        auto c = std::make_shared<engine::AnimationClip>("CoinSpin", 1.0f, engine::WrapMode::Loop);
        c->AddEulerKeys("Disc", {{0.0f, {0, 0, 0}}, {1.0f, {0, 360, 0}}});
        return c;
    }();
    return clip;
}

// The clips of the scenery actors, made once and shared by every block that shows them: a
// clip is never changed once made, and a block laid mid-run then builds none.
std::shared_ptr<const engine::AnimationClip> MamontClip() {
    static const auto clip = [] {
        auto c = std::make_shared<engine::AnimationClip>("Mamont", 1.6f, engine::WrapMode::ClampForever);
        c->AddEulerKeys("Body",
                        {{0.0f, {0, 0, 0}}, {0.5f, {-15, 0, 0}}, {0.85f, {5, 0, 0}}, {1.6f, {0, 0, 0}}});
        c->AddEulerKeys("Body/Trunk",
                        {{0.0f, {0, 0, 0}}, {0.5f, {-80, 0, 0}}, {1.0f, {-20, 0, 0}}, {1.6f, {0, 0, 0}}});
        return c;
    }();
    return clip;
}

std::shared_ptr<const engine::AnimationClip> FlapClip() {
    static const auto clip = [] {
        auto c = std::make_shared<engine::AnimationClip>("Flap", 0.6f, engine::WrapMode::ClampForever);
        c->AddEulerKeys("WingL", {{0.0f, {0, 0, 0}}, {0.3f, {0, 0, 40}}, {0.6f, {0, 0, 0}}});
        c->AddEulerKeys("WingR", {{0.0f, {0, 0, 0}}, {0.3f, {0, 0, -40}}, {0.6f, {0, 0, 0}}});
        return c;
    }();
    return clip;
}

std::shared_ptr<const engine::AnimationClip> SailsClip() {
    static const auto clip = [] {
        auto c = std::make_shared<engine::AnimationClip>("Sails", 4.0f, engine::WrapMode::Loop);
        c->AddEulerKeys("Sails", {{0.0f, {0, 0, 0}}, {4.0f, {360, 0, 0}}});
        return c;
    }();
    return clip;
}

// A pickup's model: its kind's shared mesh; a pickup on the ground (at coin height) carries its
// contact shadow in its mesh.
std::shared_ptr<const engine::Mesh> PickupModelMesh(std::string_view tag, bool grounded) {
    std::shared_ptr<const engine::Mesh> mesh = content::PickupMesh(tag);
    return grounded ? content::WithContactShadow(mesh, track::kCoinY, kItemShadow, kItemShadowColor) : mesh;
}

// The visible part of a pickup: its kind's shared model in the pickup material. One mesh per
// kind keeps the track at one draw call per kind.
GameObject& PickupModel(Scene& s, const char* name, engine::Transform* parent,
                        std::shared_ptr<const engine::Mesh> mesh, const WorldMaterials& m) {
    GameObject& o = s.CreateObject(name, parent);
    auto& renderer = o.AddComponent<engine::MeshRenderer>();
    renderer.mesh = std::move(mesh);
    if (m.pickup) renderer.materials.push_back(m.pickup);
    return o;
}

GameObject& MakeCoin(Scene& s, engine::Transform* parent, const glm::vec3& at, const WorldMaterials& m) {
    GameObject& coin = s.CreateObject("Coin", parent);
    coin.SetTag(tags::kCoin);
    coin.transform().SetLocalPosition(at);
    coin.AddComponent<engine::BoxCollider>(engine::BoxColliderDef{glm::vec3(0.0f), glm::vec3(0.6f), true});
    // Looked up once: the art's tables give the same shared meshes for each of a block's
    // hundred coins.
    static const std::shared_ptr<const engine::Mesh> kOnGround = PickupModelMesh("Coin", true);
    static const std::shared_ptr<const engine::Mesh> kInAir = PickupModelMesh("Coin", false);
    PickupModel(s, "Disc", &coin.transform(), at.y <= track::kCoinY ? kOnGround : kInAir, m);
    coin.AddComponent<engine::Animation>().AddClip(CoinSpin());
    return coin;
}

GameObject& MakePickup(Scene& s, engine::Transform* parent, const std::string& tag, const glm::vec3& at,
                       const WorldMaterials& m) {
    GameObject& item = s.CreateObject(tag, parent);
    item.SetTag(tag);
    item.transform().SetLocalPosition(at);
    item.AddComponent<engine::BoxCollider>(engine::BoxColliderDef{glm::vec3(0.0f), glm::vec3(0.8f), true});
    PickupModel(s, "Model", &item.transform(), PickupModelMesh(tag, at.y <= track::kCoinY), m);
    return item;
}

// Floor slab and the two "Floor"-tagged side walls, shared by every obstacle block. Built after
// the hazards: lava lies flush with the floor, and the down ray's tie goes to the collider
// registered first.
void MakeGround(Scene& s, engine::Transform* root, const WorldMaterials& m) {
    const float len = track::kObstacleLength;
    const float outer = track::kSideWallInner + 0.5f;
    const glm::vec3 floorSize{outer * 2.0f, 1.0f, len};
    Dress(MakeBox(s, "Floor", root, {0.0f, -0.5f, len * 0.5f}, floorSize, kFloorColor, m.ground,
                  BoxBody::Solid),
          content::RoadMesh(floorSize, kFloorColor, track::kLaneSpacing, kFirstDash));
    const glm::vec3 wallSize{0.5f, 1.6f, len};
    for (int side : {-1, 1}) {
        Dress(MakeBox(s, side < 0 ? "SideWallL" : "SideWallR", root,
                      {static_cast<float>(side) * (track::kSideWallInner + 0.25f), 0.8f, len * 0.5f},
                      wallSize, kSideWallColor, m.wall, BoxBody::Solid, tags::kFloor),
              content::RoadSideMesh(wallSize, kSideWallColor));
    }
    // The road reaching back under the block before: drawn only, it shows once that block is
    // released. The runner is past it by then, so it needs no collider. It lies flush with the
    // earlier block's road and walls, in their colours and with the earlier block's lane dashes
    // where they are, so while both are there the two cannot be told apart, and after the
    // release no step shows where it meets this block's road.
    const float back = track::kRoadReachBack;
    const glm::vec3 behindSize{outer * 2.0f, 1.0f, back};
    // The first of the earlier block's dashes that starts on this stretch.
    const float earlierDash =
        kFirstDash + content::kDashPeriod * std::ceil((len - back - kFirstDash) / content::kDashPeriod);
    Dress(MakeBox(s, "FloorBehind", root, {0.0f, -0.5f, -back * 0.5f}, behindSize, kFloorColor, m.ground),
          content::RoadMesh(behindSize, kFloorColor, track::kLaneSpacing, earlierDash - (len - back)));
    const glm::vec3 behindWall{0.5f, 1.6f, back};
    for (int side : {-1, 1}) {
        Dress(MakeBox(s, side < 0 ? "SideWallBehindL" : "SideWallBehindR", root,
                      {static_cast<float>(side) * (track::kSideWallInner + 0.25f), 0.8f, -back * 0.5f},
                      behindWall, kSideWallColor, m.wall),
              content::RoadSideMesh(behindWall, kSideWallColor));
    }
}

void MakeHazard(Scene& s, engine::Transform* root, const HazardPiece& h, const WorldMaterials& m) {
    const float x = LaneX(h.lane);
    const float zc = h.z + h.length * 0.5f;
    const float w = track::kLaneWidth;
    // Each hazard keeps its plain box collider and is drawn with the model that says what to
    // do about it.
    switch (h.kind) {
    case Hazard::Jump: {
        const glm::vec3 size{w, track::kJumpTop, h.length};
        Dress(MakeBox(s, "Barrier", root, {x, track::kJumpTop * 0.5f, zc}, size, kBarrierColor, m.hazard,
                      BoxBody::Solid, tags::kObstacle),
              content::BarrierMesh(size, kShadowColor));
        break;
    }
    case Hazard::Duck: {
        const glm::vec3 size{w, track::kDuckTop - track::kDuckUnderside, h.length};
        Dress(MakeBox(s, "Board", root, {x, (track::kDuckUnderside + track::kDuckTop) * 0.5f, zc}, size,
                      kBoardColor, m.hazard, BoxBody::Solid, tags::kObstacle),
              content::HangingBoardMesh(size, track::kDuckUnderside, kShadowColor));
        break;
    }
    case Hazard::Wall: {
        const glm::vec3 size{w, track::kWallTop, h.length};
        Dress(MakeBox(s, "Wall", root, {x, track::kWallTop * 0.5f, zc}, size, kWallColor, m.wall,
                      BoxBody::Solid, tags::kObstacle),
              content::WallMesh(size, kShadowColor));
        break;
    }
    case Hazard::Lava: {
        const glm::vec3 size{w, 0.5f, h.length};
        Dress(
            MakeBox(s, "Lava", root, {x, -0.25f, zc}, size, kLavaColor, m.lava, BoxBody::Solid, tags::kLava),
            content::LavaMesh(size));
        break;
    }
    }
}

// `name` is the block's name, made once with its template.
GameObject& BuildObstacleBlock(Scene& s, const std::string& name, const ObstacleLayout& layout,
                               std::size_t index, const WorldMaterials& m) {
    GameObject& root = s.CreateObject(name);
    engine::Transform* t = &root.transform();
    for (const HazardPiece& h : layout.hazards) MakeHazard(s, t, h, m);
    MakeGround(s, t, m);

    auto& ob = root.AddComponent<ObRandom>();

    // Spots for power-ups and pickups: clear of hazards and of each other. The list keeps its
    // room from one block to the next (a block is built whole before the next one starts).
    thread_local std::vector<glm::vec2> used;
    used.clear();
    // Flight and the plane climb from their spot: theirs must leave the climb clear as well.
    auto takeSpot = [&](std::size_t salt, bool climb = false) -> glm::vec3 {
        for (std::size_t k = 0; k < 60; ++k) {
            const std::size_t step = (k + salt * 7) % 60;
            const int lane = static_cast<int>((step + salt) % 3) - 1;
            const float z = track::kEndMargin + 0.5f + static_cast<float>(step % 20) * 0.65f;
            if (z > track::kObstacleLength - 1.0f || !Free(layout, lane, z, 1.2f)) continue;
            if (climb && !ClimbClear(layout, lane, z)) continue;
            const glm::vec2 p(LaneX(lane), z);
            if (std::any_of(used.begin(), used.end(), [&](const glm::vec2& u) { return glm::distance(u, p) < 1.6f; }))
                continue;
            used.push_back(p);
            return {p.x, track::kCoinY, p.y};
        }
        return {0.0f, track::kAirCoinY - 2.0f, track::kObstacleLength * 0.5f}; // no room: up in the air
    };

    // Power-up spots (one of them shows one block in three).
    const auto& powers = PowerUpKinds();
    for (std::size_t p = 0; p < 2; ++p) {
        const std::string& tag = powers[(index * 2 + p) % powers.size()];
        GameObject& spot = MakePickup(s, t, tag, takeSpot(index * 3 + p, tag == "Fly" || tag == "Plane"), m);
        spot.SetActive(false);
        ob.powerUp.push_back(spot.id());
    }

    // Pickups spread so that the blocks together carry every kind.
    const auto& kinds = PickupKinds();
    const std::size_t blocks = ObstacleLayouts().size();
    for (std::size_t k = index; k < kinds.size(); k += blocks) MakePickup(s, t, kinds[k], takeSpot(k + 11), m);

    // One coin line per lane, leaving gaps at the hazards and at the pickup spots.
    for (int lane = -1; lane <= 1; ++lane) {
        GameObject& line = s.CreateObject("CoinLine" + std::to_string(lane + 1), t);
        for (float z = 1.0f; z < track::kObstacleLength - 0.5f; z += 1.5f) {
            if (!Free(layout, lane, z, 0.8f)) continue;
            const glm::vec2 p(LaneX(lane), z);
            if (std::any_of(used.begin(), used.end(), [&](const glm::vec2& u) { return glm::distance(u, p) < 0.9f; }))
                continue;
            MakeCoin(s, &line.transform(), {p.x, track::kCoinY, z}, m);
        }
        line.SetActive(false);
        ob.coinLine.push_back(line.id());
    }

    GameObject& air = s.CreateObject("AirCoin", t);
    for (float z = 1.0f; z < track::kObstacleLength; z += 2.0f) {
        MakeCoin(s, &air.transform(), {0.0f, track::kAirCoinY, z}, m);
    }
    air.SetActive(false);
    ob.airCoin = air.id();
    return root;
}

// The street ground of one side, `size` across, as a box whose top leaves out most of what the
// houses stand on: the houses are opaque boxes on it, so that part of the ground could never be
// seen, and drawing it only to draw over it cost many of the frame's pixels. A margin under each
// house's walls stays, so that no pixel along a wall's foot can fall between the wall and the
// ground. `houseX` is the houses' span across, `houses` their spans along the strip, both local
// to the box's centre. Only the top is drawn: the box's sides lie below the street's level,
// behind the road, the neighbouring blocks' ground or (the outer side) facing away from the
// track, and its bottom faces away from every camera above the street. The top is cut on one
// grid, so that its pieces meet corner to corner and no edge ends inside another (which could
// leave a pixel open to the sky).
std::shared_ptr<const engine::Mesh> StreetGroundMesh(const glm::vec3& size, const glm::vec4& colour,
                                                     glm::vec2 houseX, const std::vector<glm::vec2>& houses) {
    constexpr float kMargin = 0.25f;
    auto mesh = std::make_shared<engine::Mesh>();
    const glm::vec3 lo = -size * 0.5f, hi = size * 0.5f;
    const float x0 = houseX.x + kMargin, x1 = houseX.y - kMargin;
    const std::vector<float> xs = {lo.x, x0, x1, hi.x};
    std::vector<float> zs = {lo.z};
    std::vector<bool> underHouse; // per span of zs
    for (const glm::vec2& h : houses) {
        const float z0 = std::max(zs.back(), h.x + kMargin), z1 = h.y - kMargin;
        if (z1 <= z0) continue;
        if (z0 > zs.back()) {
            zs.push_back(z0);
            underHouse.push_back(false);
        }
        zs.push_back(z1);
        underHouse.push_back(true);
    }
    if (zs.back() < hi.z) {
        zs.push_back(hi.z);
        underHouse.push_back(false);
    }
    using engine::BoxFace;
    for (std::size_t j = 0; j + 1 < zs.size(); ++j) {
        for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
            if (i == 1 && underHouse[j]) continue;
            mesh->AddBoxFace(BoxFace::PosY, {xs[i], hi.y, zs[j]}, {xs[i + 1], hi.y, zs[j + 1]}, colour, {});
        }
    }
    return mesh;
}

// The ground mesh of each street side, by seed: the houses and so the ground follow from the
// seed alone, so every block laid with a template shares the one made when it was first built
// (at scene load) instead of making its own as it is laid.
std::shared_ptr<const engine::Mesh>& StreetGroundOf(std::uint32_t seed, int side) {
    static std::map<std::pair<std::uint32_t, int>, std::shared_ptr<const engine::Mesh>> meshes;
    return meshes[{seed, side}];
}

// Scenery beside the lanes: a strip of ground and a row of boxes on each side.
void MakeStreet(Scene& s, engine::Transform* root, std::uint32_t seed, const WorldMaterials& m) {
    const float len = track::kBuildLength;
    const glm::vec4 groundColour{0.3f, 0.5f, 0.25f, 1.0f};
    for (int side : {-1, 1}) {
        const float sx = static_cast<float>(side);
        const glm::vec3 groundAt{sx * 8.5f, -0.5f, len * 0.5f};
        const glm::vec3 groundSize{11.0f, 1.0f, len};
        GameObject& ground = MakeBox(s, "Ground", root, groundAt, groundSize, groundColour, m.ground);
        std::shared_ptr<const engine::Mesh>& groundMesh = StreetGroundOf(seed, side);
        const bool made = groundMesh != nullptr;
        std::vector<glm::vec2> houses;
        float z = 0.0f;
        std::uint32_t r = seed * 2654435761u + static_cast<std::uint32_t>(side + 2);
        while (z < len - 1.0f) {
            r = r * 1664525u + 1013904223u;
            const float depth = std::min(len - z, 3.0f + static_cast<float>(r >> 29));
            const float height = 3.0f + static_cast<float>((r >> 24) & 7);
            const glm::vec3 houseAt{sx * 7.0f, height * 0.5f, z + depth * 0.5f};
            const glm::vec3 houseSize{4.0f, height, depth - 0.3f};
            MakeBox(s, "House", root, houseAt, houseSize, ColorFromName("house" + std::to_string(r % 13)),
                    m.building);
            if (!made)
                houses.emplace_back(houseAt.z - houseSize.z * 0.5f - groundAt.z,
                                    houseAt.z + houseSize.z * 0.5f - groundAt.z);
            z += depth;
        }
        const float houseX0 = sx * 7.0f - 2.0f - groundAt.x, houseX1 = sx * 7.0f + 2.0f - groundAt.x;
        if (!made) groundMesh = StreetGroundMesh(groundSize, groundColour, {houseX0, houseX1}, houses);
        Dress(ground, groundMesh);
    }
}

// A blocky animal beside the track that stomps when the runner comes by (clip "Mamont").
void MakeMamont(Scene& s, engine::Transform* root, const WorldMaterials& m) {
    GameObject& actor = MakeNode(s, "Mamont", root, {-4.2f, 0.0f, 10.0f});
    // Turned part way towards the track, so the runner sees its head and the trunk it raises;
    // the raised trunk stays short of the left lane.
    actor.transform().SetLocalEulerAngles({0.0f, 40.0f, 0.0f});
    auto model = [&](const char* name, engine::Transform* parent, const glm::vec3& at,
                     std::shared_ptr<const engine::Mesh> mesh) {
        GameObject& o = MakeNode(s, name, parent, at);
        auto& r = o.AddComponent<engine::MeshRenderer>();
        r.mesh = std::move(mesh);
        r.materials.push_back(m.actor);
    };
    GameObject& body = MakeNode(s, "Body", &actor.transform(), {0.0f, 1.6f, 0.0f});
    model("BodyBox", &body.transform(), glm::vec3(0.0f), content::MammothBodyMesh());
    GameObject& trunk = MakeNode(s, "Trunk", &body.transform(), {0.0f, 0.2f, 1.4f});
    model("TrunkBox", &trunk.transform(), {0.0f, 0.0f, 0.25f}, content::MammothTrunkMesh());
    actor.AddComponent<engine::Animation>().AddClip(MamontClip());

    GameObject& trigger = s.CreateObject("MamontTrigger", root);
    trigger.transform().SetLocalPosition({0.0f, 1.0f, 4.0f});
    trigger.AddComponent<engine::BoxCollider>(engine::BoxColliderDef{glm::vec3(0.0f), {6.0f, 3.0f, 1.0f}, true});
    trigger.AddComponent<AnimPl>().obj = &actor;
}

// A bird on a roof that flaps when the runner passes (an actor that never shakes the camera).
void MakeBird(Scene& s, engine::Transform* root, const WorldMaterials& m) {
    GameObject& bird = MakeNode(s, "Bird", root, {5.0f, 6.0f, 6.0f});
    GameObject& wingL = MakeNode(s, "WingL", &bird.transform(), {-0.2f, 0.0f, 0.0f});
    MakeBox(s, "WingBox", &wingL.transform(), {-0.4f, 0.0f, 0.0f}, {0.8f, 0.08f, 0.4f}, {0.2f, 0.2f, 0.2f, 1.0f},
            m.actor);
    GameObject& wingR = MakeNode(s, "WingR", &bird.transform(), {0.2f, 0.0f, 0.0f});
    MakeBox(s, "WingBox", &wingR.transform(), {0.4f, 0.0f, 0.0f}, {0.8f, 0.08f, 0.4f}, {0.2f, 0.2f, 0.2f, 1.0f},
            m.actor);
    bird.AddComponent<engine::Animation>().AddClip(FlapClip());

    GameObject& trigger = s.CreateObject("BirdTrigger", root);
    trigger.transform().SetLocalPosition({0.0f, 1.0f, 2.0f});
    trigger.AddComponent<engine::BoxCollider>(engine::BoxColliderDef{glm::vec3(0.0f), {6.0f, 3.0f, 1.0f}, true});
    trigger.AddComponent<AnimPl>().obj = &bird;
}

// A windmill whose sails turn on their own at the speed SetAnimationSpeed gives them.
void MakeWindmill(Scene& s, engine::Transform* root, float z, const WorldMaterials& m) {
    GameObject& mill = MakeNode(s, "Windmill", root, {-7.0f, 0.0f, z});
    MakeBox(s, "Tower", &mill.transform(), {0.0f, 3.0f, 0.0f}, {1.5f, 6.0f, 1.5f}, {0.8f, 0.8f, 0.75f, 1.0f},
            m.building);
    GameObject& sails = MakeNode(s, "Sails", &mill.transform(), {1.0f, 5.5f, 0.0f});
    MakeBox(s, "SailA", &sails.transform(), glm::vec3(0.0f), {0.1f, 5.0f, 0.5f}, {0.9f, 0.9f, 0.9f, 1.0f}, m.building);
    MakeBox(s, "SailB", &sails.transform(), glm::vec3(0.0f), {0.1f, 0.5f, 5.0f}, {0.9f, 0.9f, 0.9f, 1.0f},
            m.building);
    auto& anim = mill.AddComponent<engine::Animation>();
    anim.AddClip(SailsClip());
    anim.playAutomatically = true;
    mill.AddComponent<SetAnimationSpeed>().animSpeed = 0.5f;
}

} // namespace

const std::vector<ObstacleLayout>& ObstacleLayouts() {
    // Rows start at z = 3 at the earliest and end by 14.5 at the latest; rows of one block are
    // at least 5 apart, and every row leaves at least one lane with nothing in it. Every block
    // has a jump, roll or wall in the middle lane, where a runner without input stays.
    static const std::vector<ObstacleLayout> layouts = {
        {"Barriers", {J(0, 3), D(-1, 8.5f), D(0, 8.5f), J(-1, 14), J(1, 14)}},
        {"WallsLeftOpen", {W(0, 3, 4), W(1, 3, 4), J(-1, 12)}},
        {"LavaPools", {V(0, 3, 2.5f), J(0, 10.5f), V(-1, 10.5f, 2.5f)}},
        {"DuckGates", {D(0, 3), D(1, 3), J(0, 8.5f), D(-1, 8.5f), D(0, 14)}},
        {"Slalom", {W(-1, 3, 3), W(0, 3, 3), W(0, 11, 3), J(1, 11)}},
        {"Mixed", {J(-1, 3), D(0, 3), V(1, 8.4f, 2.0f)}},
        {"Corridor", {W(-1, 3, 6), W(1, 3, 6), J(0, 14)}},
        {"LowAndHigh", {D(-1, 3), D(0, 3), J(0, 8.5f), J(1, 8.5f)}},
        {"LavaRun", {V(-1, 3, 2.5f), V(1, 3, 2.5f), W(0, 10.5f, 4)}},
    };
    return layouts;
}

const std::vector<std::string>& PickupKinds() {
    static const std::vector<std::string> kinds = [] {
        std::vector<std::string> k;
        for (const CollectibleRow& row : CollectibleCatalogue::Rows()) k.emplace_back(row.tag);
        k.emplace_back("Potato");
        k.emplace_back("GoldPack");
        return k;
    }();
    return kinds;
}

const std::vector<std::string>& PowerUpKinds() {
    static const std::vector<std::string> kinds = {"Magnet", "Fly", "Bots", "Star", "Plane"};
    return kinds;
}

std::vector<engine::Prefab> ObstacleTemplates(const WorldMaterials& materials) {
    std::vector<engine::Prefab> out;
    const auto& layouts = ObstacleLayouts();
    for (std::size_t i = 0; i < layouts.size(); ++i) {
        std::string name = "Obstacle_" + layouts[i].name;
        out.emplace_back(name, [name, i, materials](Scene& s) -> GameObject& {
            return BuildObstacleBlock(s, name, ObstacleLayouts()[i], i, materials);
        });
    }
    return out;
}

engine::Prefab FloorTemplate(const WorldMaterials& materials) {
    return engine::Prefab("Floor", [materials](Scene& s) -> GameObject& {
        GameObject& root = s.CreateObject("FloorBlock");
        MakeGround(s, &root.transform(), materials);
        return root;
    });
}

std::vector<engine::Prefab> BuildingTemplates(const WorldMaterials& materials) {
    std::vector<engine::Prefab> out;
    out.emplace_back("Houses", [materials](Scene& s) -> GameObject& {
        GameObject& root = s.CreateObject("Build_Houses");
        MakeStreet(s, &root.transform(), 1, materials);
        return root;
    });
    out.emplace_back("Towers", [materials](Scene& s) -> GameObject& {
        GameObject& root = s.CreateObject("Build_Towers");
        MakeStreet(s, &root.transform(), 2, materials);
        MakeBox(s, "Tower", &root.transform(), {9.0f, 8.0f, 8.0f}, {3.0f, 16.0f, 3.0f}, {0.6f, 0.6f, 0.7f, 1.0f},
                materials.building);
        return root;
    });
    out.emplace_back("MamontField", [materials](Scene& s) -> GameObject& {
        GameObject& root = s.CreateObject("Build_MamontField");
        MakeStreet(s, &root.transform(), 3, materials);
        MakeMamont(s, &root.transform(), materials);
        return root;
    });
    out.emplace_back("Windmills", [materials](Scene& s) -> GameObject& {
        GameObject& root = s.CreateObject("Build_Windmills");
        MakeStreet(s, &root.transform(), 4, materials);
        MakeWindmill(s, &root.transform(), 4.0f, materials);
        MakeBird(s, &root.transform(), materials);
        return root;
    });
    return out;
}

} // namespace scenes
