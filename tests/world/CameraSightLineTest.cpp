// The camera's sight line to the runner: which solid objects between the camera and the
// runner's capsule get their renderers hidden (obstacles only, every one along a ray, not only
// the first), that colliders stay as they are, and that a hidden obstacle is shown again once
// it no longer stands in the way, but never one that someone else had switched off.

#include <ostream>
#include <string>
#include <vector>

#include "platform/CharacterController.h"
#include "platform/Collider.h"
#include "platform/MeshRenderer.h"
#include "platform/PhysicsWorld.h"
#include "world/ActorFixture.h"
#include "world/CameraSightLine.h"

using namespace engine;

namespace {

// The runner stands at the origin (capsule from 0.35 to 1.85 high); the camera is 6 above and 5
// behind it, as in the run.
const glm::vec3 kCamera{0.0f, 6.0f, -5.0f};

struct Block {
    const char* name;
    glm::vec3 center;
    glm::vec3 size;
    const char* tag;
    bool hidden; // expected after one frame
};

struct SightCase {
    const char* what;
    std::vector<Block> blocks;
    friend void PrintTo(const SightCase& c, std::ostream* os) { *os << c.what; }
};

class CameraSightLineTest : public world_tests::ActorFixture {
protected:
    void Build(const std::vector<Block>& blocks) {
        LoadWithPlayer(glm::vec3(0.0f), [&](Scene& s) {
            player->AddComponent<CharacterController>();
            for (const Block& b : blocks) {
                GameObject& o = s.CreateObject(b.name);
                o.SetTag(b.tag);
                o.transform().SetPosition(b.center);
                o.AddComponent<MeshRenderer>();
                o.AddComponent<BoxCollider>(BoxColliderDef{glm::vec3(0.0f), b.size, false});
                objects.push_back(&o);
            }
            GameObject& cam = s.CreateObject("Camera");
            cam.transform().SetPosition(kCamera);
            s.SetMainCamera(&cam);
            sight = &s.CreateObject("SightLine").AddComponent<CameraSightLine>();
        });
    }
    bool Drawn(std::size_t i) const { return objects[i]->GetComponent<MeshRenderer>()->enabled(); }

    std::vector<GameObject*> objects;
    CameraSightLine* sight = nullptr;
};

class SightTable : public CameraSightLineTest, public ::testing::WithParamInterface<SightCase> {};

TEST_P(SightTable, HidesExactlyTheObstaclesInTheWay) {
    const SightCase& c = GetParam();
    Build(c.blocks);
    Step();
    std::size_t hidden = 0;
    for (std::size_t i = 0; i < c.blocks.size(); ++i) {
        EXPECT_EQ(!Drawn(i), c.blocks[i].hidden) << c.what << ": " << c.blocks[i].name;
        hidden += c.blocks[i].hidden ? 1 : 0;
        // Only the renderer: the collider still blocks and is still hit.
        EXPECT_TRUE(objects[i]->GetComponent<BoxCollider>()->isActiveAndEnabled()) << c.blocks[i].name;
    }
    EXPECT_EQ(sight->hiddenCount(), hidden) << c.what;
}

const glm::vec3 kBoardSize{2.0f, 1.8f, 1.0f};

INSTANTIATE_TEST_SUITE_P(
    Blocks, SightTable,
    ::testing::Values(
        // A board the runner has just rolled under, between its head and the camera.
        SightCase{"board just passed", {{"Board", {0, 1.5f, -1}, kBoardSize, "Obstracles", true}}},
        // The same box under another tag (a side wall, a building) is looked past, not hidden.
        SightCase{"not an obstacle", {{"SideWall", {0, 1.5f, -1}, kBoardSize, "Floor", false}}},
        // Beside the sight line, ahead of the runner, or behind the camera: nothing to hide.
        SightCase{"out of the way",
                  {{"NextLane", {2.0f, 1.5f, -1}, kBoardSize, "Obstracles", false},
                   {"Ahead", {0, 1.5f, 2.5f}, kBoardSize, "Obstracles", false},
                   {"BehindCamera", {0, 6.0f, -7}, kBoardSize, "Obstracles", false}}},
        // Every obstacle along a ray, not only the first it meets, and past something that is
        // not one: the first two boxes each cross every sight line.
        SightCase{"several on one line",
                  {{"Awning", {0, 5.5f, -4.5f}, {2, 0.6f, 0.2f}, "Floor", false},
                   {"High", {0, 4.05f, -3.0f}, {2, 1.1f, 0.2f}, "Obstracles", true},
                   {"Board", {0, 1.5f, -1}, kBoardSize, "Obstracles", true}}},
        // Covering only the runner's feet still counts.
        SightCase{"feet only", {{"Low", {0, 1.0f, -0.6f}, {2, 0.2f, 0.3f}, "Obstracles", true}}},
        // The camera inside a wall.
        SightCase{"camera inside", {{"Wall", kCamera, glm::vec3(1.0f), "Obstracles", true}}}),
    [](const ::testing::TestParamInfo<SightCase>& param) {
        std::string name = param.param.what;
        for (char& ch : name)
            if (ch == ' ') ch = '_';
        return name;
    });

TEST_F(CameraSightLineTest, ShownAgainOnceOutOfTheWay) {
    Build({{"Board", {0, 1.5f, -1}, kBoardSize, "Obstracles", true},
           {"Wall", {0, 1.5f, -2.1f}, {2.0f, 1.8f, 0.8f}, "Obstracles", true}});
    Step();
    ASSERT_FALSE(Drawn(0));
    ASSERT_FALSE(Drawn(1));
    // Hidden, not removed: a ray from the camera still meets the wall.
    RaycastHit hit;
    ASSERT_TRUE(
        scenes.activeScene()->physics().Raycast(kCamera, glm::vec3(0, 1.5f, -1) - kCamera, 10.0f, hit));
    EXPECT_EQ(&hit.collider->gameObject(), objects[1]);

    // The runner changes lane while the camera stays: out of every sight line.
    PutPlayer({3.5f, 0.0f, 0.0f});
    Step();
    EXPECT_TRUE(Drawn(0));
    EXPECT_TRUE(Drawn(1));
    EXPECT_EQ(sight->hiddenCount(), 0u);

    // And back: hidden again.
    PutPlayer(glm::vec3(0.0f));
    Step();
    EXPECT_FALSE(Drawn(0));
    EXPECT_FALSE(Drawn(1));
}

TEST_F(CameraSightLineTest, LeavesAloneWhatWasOffAndSurvivesDestroyedObstacles) {
    Build({{"Board", {0, 1.5f, -1}, kBoardSize, "Obstracles", true},
           {"Wall", {0, 1.5f, -2.1f}, {2.0f, 1.8f, 0.8f}, "Obstracles", false}});
    objects[1]->GetComponent<MeshRenderer>()->SetEnabled(false);
    Step();
    EXPECT_FALSE(Drawn(0));
    EXPECT_EQ(sight->hiddenCount(), 1u);
    PutPlayer({3.5f, 0.0f, 0.0f});
    Step();
    EXPECT_TRUE(Drawn(0));
    EXPECT_FALSE(Drawn(1)) << "a renderer switched off elsewhere was switched on";

    // A hidden obstacle whose block is released goes with it.
    PutPlayer(glm::vec3(0.0f));
    Step();
    ASSERT_EQ(sight->hiddenCount(), 1u);
    scenes.activeScene()->Destroy(*objects[0]);
    Step();
    Step();
    EXPECT_EQ(sight->hiddenCount(), 0u);
}

TEST(CameraSightLineMaths, ExitDistanceAlongEachAxisDirection) {
    const Aabb box{{-1, -1, -1}, {1, 1, 1}};
    EXPECT_FLOAT_EQ(CameraSightLine::ExitDistance({0, 0, -3}, {0, 0, 1}, box), 4.0f);
    EXPECT_FLOAT_EQ(CameraSightLine::ExitDistance({0, 5, 0}, {0, -1, 0}, box), 6.0f);
    EXPECT_FLOAT_EQ(CameraSightLine::ExitDistance({0.5f, 0, 0}, {-1, 0, 0}, box), 1.5f);
    // Diagonal: leaves through the nearest far face.
    const glm::vec3 d = glm::normalize(glm::vec3(1, 0, 2));
    EXPECT_FLOAT_EQ(CameraSightLine::ExitDistance({0, 0, 0}, d, box), 1.0f / d.z);
    // Already past the box.
    EXPECT_FLOAT_EQ(CameraSightLine::ExitDistance({0, 0, 3}, {0, 0, 1}, box), 0.0f);
}

} // namespace
