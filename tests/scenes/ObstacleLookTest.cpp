// The drawn hazards of the obstacle templates against their colliders: every template keeps the
// solid colliders the runner meets (names, tags, places, sizes), each hazard is drawn over the
// whole of its collider, and the board leaves the road open beneath it for a rolling runner to
// see. And where two blocks meet, the road shows no line.

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Collider.h"
#include "platform/GameObject.h"
#include "platform/Mesh.h"
#include "platform/MeshRenderer.h"
#include "platform/Prefab.h"
#include "platform/Scene.h"
#include "scenes/TrackTemplates.h"

using namespace engine;
using scenes::Hazard;

namespace {

// A solid collider as a template lays it, in block space.
struct Solid {
    std::string name;
    std::string tag;
    glm::vec3 center;
    glm::vec3 size;
};

// What each hazard's collider is: name, tag, centre height, width and height (its length is
// the piece's).
struct KindRow {
    Hazard kind;
    const char* name;
    const char* tag;
    float y;
    float width;
    float height;
};
const KindRow kKinds[] = {
    {Hazard::Jump, "Barrier", "Obstracles", 0.45f, 1.8f, 0.9f},
    {Hazard::Duck, "Board", "Obstracles", 1.485f, 1.8f, 1.83f},
    {Hazard::Wall, "Wall", "Obstracles", 1.5f, 1.8f, 3.0f},
    {Hazard::Lava, "Lava", "Lava", -0.25f, 1.8f, 0.5f},
};

// The floor slab and the two side walls every obstacle block and the floor block lay.
const std::vector<Solid> kGround = {
    {"Floor", "", {0.0f, -0.5f, 8.425f}, {6.2f, 1.0f, 16.85f}},
    {"SideWallL", "Floor", {-2.85f, 0.8f, 8.425f}, {0.5f, 1.6f, 16.85f}},
    {"SideWallR", "Floor", {2.85f, 0.8f, 8.425f}, {0.5f, 1.6f, 16.85f}},
};

const KindRow& RowOf(Hazard kind) {
    return *std::find_if(std::begin(kKinds), std::end(kKinds),
                         [&](const KindRow& r) { return r.kind == kind; });
}

// The solid (non-trigger) colliders of `root`'s tree, in creation order.
std::vector<Solid> SolidsOf(GameObject& root) {
    std::vector<Solid> out;
    std::vector<Transform*> open{&root.transform()};
    while (!open.empty()) {
        Transform* t = open.front();
        open.erase(open.begin());
        const auto* box = t->gameObject().GetComponent<BoxCollider>();
        if (box && !box->isTrigger)
            out.push_back(
                {t->gameObject().name(), t->gameObject().tag(), t->position() + box->center(), box->size()});
        for (Transform* c : t->children())
            open.push_back(c);
    }
    return out;
}

void ExpectSame(const std::vector<Solid>& got, const std::vector<Solid>& want, const std::string& what) {
    ASSERT_EQ(got.size(), want.size()) << what;
    for (std::size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(what + " collider " + std::to_string(i) + " " + want[i].name);
        EXPECT_EQ(got[i].name, want[i].name);
        EXPECT_EQ(got[i].tag, want[i].tag);
        for (int a = 0; a < 3; ++a) {
            EXPECT_NEAR(got[i].center[a], want[i].center[a], 1e-4f) << "axis " << a;
            EXPECT_NEAR(got[i].size[a], want[i].size[a], 1e-4f) << "axis " << a;
        }
    }
}

// The block's object of `hazard`, found by its collider's centre.
GameObject* HazardObject(GameObject& root, const scenes::HazardPiece& h) {
    const KindRow& row = RowOf(h.kind);
    const glm::vec3 centre(static_cast<float>(h.lane) * 2.0f, row.y, h.z + h.length * 0.5f);
    for (Transform* c : root.transform().children()) {
        if (c->gameObject().name() == row.name && glm::distance(c->position(), centre) < 1e-3f)
            return &c->gameObject();
    }
    return nullptr;
}

// The drawn triangles of `o`, in block space.
std::vector<std::array<glm::vec3, 3>> Triangles(GameObject& o) {
    std::vector<std::array<glm::vec3, 3>> out;
    const auto* r = o.GetComponent<MeshRenderer>();
    if (!r || !r->mesh) return out;
    const Mesh& m = *r->mesh;
    for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        std::array<glm::vec3, 3> t;
        for (std::size_t k = 0; k < 3; ++k)
            t[k] = o.transform().position() + m.positions[m.indices[i + k]];
        out.push_back(t);
    }
    return out;
}

class ObstacleLookTest : public ::testing::Test {
protected:
    Scene scene_{"look", 0};
    scenes::WorldMaterials materials_;
    std::vector<Prefab> templates_ = scenes::ObstacleTemplates(materials_);
};

TEST_F(ObstacleLookTest, EveryTemplateKeepsItsSolidColliders) {
    const auto& layouts = scenes::ObstacleLayouts();
    ASSERT_EQ(templates_.size(), layouts.size());
    for (std::size_t i = 0; i < layouts.size(); ++i) {
        std::vector<Solid> want;
        for (const scenes::HazardPiece& h : layouts[i].hazards) {
            const KindRow& row = RowOf(h.kind);
            want.push_back({row.name,
                            row.tag,
                            {static_cast<float>(h.lane) * 2.0f, row.y, h.z + h.length * 0.5f},
                            {row.width, row.height, h.length}});
        }
        want.insert(want.end(), kGround.begin(), kGround.end());
        GameObject& root = scene_.Instantiate(templates_[i], glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
        ExpectSame(SolidsOf(root), want, layouts[i].name);
    }
    GameObject& floor =
        scene_.Instantiate(scenes::FloorTemplate(materials_), glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
    ExpectSame(SolidsOf(floor), kGround, "floor block");
}

// What is drawn of a hazard above the road (its contact shadow lies at the road) covers its
// collider's width, length and height, and goes no higher than the board's posts: what the
// runner sees is what stops it.
TEST_F(ObstacleLookTest, EachHazardIsDrawnOverItsCollider) {
    constexpr float kShadowTop = 0.015f;
    const auto& layouts = scenes::ObstacleLayouts();
    for (std::size_t i = 0; i < layouts.size(); ++i) {
        GameObject& root = scene_.Instantiate(templates_[i], glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
        for (const scenes::HazardPiece& h : layouts[i].hazards) {
            const KindRow& row = RowOf(h.kind);
            SCOPED_TRACE(layouts[i].name + " " + row.name + " in lane " + std::to_string(h.lane));
            GameObject* o = HazardObject(root, h);
            ASSERT_NE(o, nullptr);
            glm::vec3 lo(1e9f), hi(-1e9f);
            for (const auto& t : Triangles(*o)) {
                if (std::all_of(t.begin(), t.end(), [&](const glm::vec3& p) { return p.y < kShadowTop; }))
                    continue;
                for (const glm::vec3& p : t) {
                    lo = glm::min(lo, p);
                    hi = glm::max(hi, p);
                }
            }
            const float x = static_cast<float>(h.lane) * 2.0f;
            const float top = h.kind == Hazard::Lava ? 0.0f : row.y + row.height * 0.5f;
            EXPECT_NEAR(lo.x, x - row.width * 0.5f, 0.02f);
            EXPECT_NEAR(hi.x, x + row.width * 0.5f, 0.02f);
            EXPECT_NEAR(lo.z, h.z, 0.03f);
            EXPECT_NEAR(hi.z, h.z + h.length, 0.03f);
            EXPECT_GE(hi.y, top - 1e-4f);
            EXPECT_LE(hi.y, top + 0.25f);
        }
    }
}

// Between the board's posts nothing is drawn from just above the road up to its underside, in
// front of the board or under it: a runner sees the gap to roll through.
TEST_F(ObstacleLookTest, BoardLeavesTheRoadOpenBeneathIt) {
    const auto& layouts = scenes::ObstacleLayouts();
    int boards = 0;
    for (std::size_t i = 0; i < layouts.size(); ++i) {
        GameObject& root = scene_.Instantiate(templates_[i], glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
        for (const scenes::HazardPiece& h : layouts[i].hazards) {
            if (h.kind != Hazard::Duck) continue;
            ++boards;
            GameObject* o = HazardObject(root, h);
            ASSERT_NE(o, nullptr);
            const float x = static_cast<float>(h.lane) * 2.0f;
            // The gap: inside the posts (0.14 wide at the sides), over the board's depth.
            const glm::vec3 gapLo(x - 0.75f, 0.03f, h.z - 0.01f);
            const glm::vec3 gapHi(x + 0.75f, scenes::track::kDuckUnderside - 0.01f, h.z + h.length + 0.01f);
            float lowestInGap = 1e9f;
            for (const auto& t : Triangles(*o)) {
                glm::vec3 lo = glm::min(t[0], glm::min(t[1], t[2])),
                          hi = glm::max(t[0], glm::max(t[1], t[2]));
                const bool overlaps =
                    glm::all(glm::lessThan(lo, gapHi)) && glm::all(glm::greaterThan(hi, gapLo));
                EXPECT_FALSE(overlaps)
                    << layouts[i].name << ": a triangle from (" << lo.x << ", " << lo.y << ", " << lo.z
                    << ") to (" << hi.x << ", " << hi.y << ", " << hi.z << ") fills the gap under the board";
                if (lo.x < gapHi.x && hi.x > gapLo.x && lo.y > 0.03f)
                    lowestInGap = std::min(lowestInGap, lo.y);
            }
            // The board itself comes down to its underside, so the gap is no taller than it.
            EXPECT_NEAR(lowestInGap, scenes::track::kDuckUnderside, 1e-3f) << layouts[i].name;
        }
    }
    EXPECT_GT(boards, 0);
}

// Once the block before is released, the road reaching back under it meets this block's road:
// both tops at one height, and no end face facing the camera (-z), which would show as a line
// across the road and the side walls at every seam.
TEST_F(ObstacleLookTest, RoadShowsNoStepWhereBlocksMeet) {
    GameObject& floor =
        scene_.Instantiate(scenes::FloorTemplate(materials_), glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
    auto topOf = [&](const char* name) {
        Transform* t = floor.transform().Find(name);
        float top = -1e9f;
        if (t)
            for (const auto& tri : Triangles(t->gameObject()))
                for (const glm::vec3& p : tri)
                    top = std::max(top, p.y);
        return top;
    };
    // The road's own surface, not counting the lane dashes standing on it.
    auto roadTopOf = [&](const char* name) {
        Transform* t = floor.transform().Find(name);
        float top = -1e9f;
        if (t)
            for (const auto& tri : Triangles(t->gameObject()))
                if (std::abs(tri[0].x - tri[1].x) > 1.0f || std::abs(tri[1].x - tri[2].x) > 1.0f)
                    top = std::max({top, tri[0].y, tri[1].y, tri[2].y});
        return top;
    };
    EXPECT_NEAR(roadTopOf("FloorBehind"), roadTopOf("Floor"), 1e-5f);
    for (const char* wall : {"SideWallL", "SideWallR"}) {
        const std::string behind = std::string("SideWallBehind") + wall[8];
        EXPECT_NEAR(topOf(behind.c_str()), topOf(wall), 1e-5f) << wall;
    }
    for (const char* name : {"Floor", "SideWallL", "SideWallR"}) {
        Transform* t = floor.transform().Find(name);
        ASSERT_NE(t, nullptr) << name;
        const Mesh& m = *t->gameObject().GetComponent<MeshRenderer>()->mesh;
        for (const glm::vec3& n : m.normals)
            EXPECT_GT(n.z, -0.5f) << name << " has a face towards the camera";
    }
}

} // namespace
