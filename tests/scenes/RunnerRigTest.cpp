// The run scene's character holds together: every clip, sampled through its length, keeps the
// head, arms and legs on the body; the jump boots sit on both feet while they last; the plane
// carries the seated body while it lasts; and the blob shadow lies on the road during a jump,
// drawn as a spot facing the sky.
// Boxes are compared as the boxes of their meshes in their own frames, so a limb that leans
// away from the body is measured as drawn.

#include <algorithm>
#include <array>
#include <string>

#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include "platform/Animation.h"
#include "platform/CharacterController.h"
#include "platform/Mesh.h"
#include "platform/MeshRenderer.h"
#include "scenes/FigureJoints.h"
#include "scenes/RunSceneFixture.h"
#include "scenes/RunnerRig.h"

using namespace engine;
using run_scene::Swipe;

namespace {

using figure_joints::Gap;
using figure_joints::GridOf;
using figure_joints::kJoined;

class RunnerRigTest : public run_scene::RunSceneFixture {
protected:
    void SetUp() override {
        RunSceneFixture::SetUp();
        LoadMain([](Scene& s) {
            // Plain floor ahead: nothing cuts a pose short.
            auto* gen = s.FindObjectOfType<Generation>();
            gen->obstraclePrefs = {gen->floorPref};
        });
        Step(10);
    }
    GameObject& Part(const char* name) const {
        Transform* t = player().transform().Find(name);
        EXPECT_NE(t, nullptr) << name;
        return t ? t->gameObject() : player();
    }
    /// Every limb's gap to the body, with the limb's name, for the pose drawn now.
    void ExpectJoined(const std::string& when) const {
        const GameObject& body = Part("BodyBox");
        for (const char* limb : {"HeadBox", "ArmLBox", "ArmRBox", "LegLBox", "LegRBox"})
            EXPECT_LE(Gap(Part(limb), body), kJoined) << limb << " off the body, " << when;
    }
};

TEST_F(RunnerRigTest, EveryClipKeepsTheLimbsOnTheBody) {
    auto& anim = *player().GetComponent<Animation>();
    for (const std::string& clip : scenes::RunnerClipNames()) {
        for (float t : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}) {
            ASSERT_TRUE(anim.Play(clip));
            anim.GetState(clip)->SetNormalizedTime(t);
            anim.Sample(0.0f);
            ExpectJoined(clip + " at " + std::to_string(t));
        }
    }
}

TEST_F(RunnerRigTest, JumpBootsSitOnBothFeetWhileTheyLast) {
    Controller::doubleJump = true; // as the pickup sets it
    SwipeNext(Swipe::Up);          // the feet swing in the jump as well as in the stride
    for (int frame = 0; frame < 90; ++frame) {
        Step();
        for (const auto& [boot, leg] : {std::pair{"BootL", "LegLBox"}, std::pair{"BootR", "LegRBox"}}) {
            ASSERT_TRUE(Part(boot).activeInHierarchy()) << boot << " hidden at frame " << frame;
            EXPECT_LE(Gap(Part(boot), Part(leg)), kJoined) << boot << " off its foot at frame " << frame;
            // On the foot's end, not up the leg: the boot's sole is level with the leg's end.
            float sole = 1e9f, foot = 1e9f;
            for (const glm::vec3& p : GridOf(Part(boot)))
                sole = std::min(sole, p.y);
            for (const glm::vec3& p : GridOf(Part(leg)))
                foot = std::min(foot, p.y);
            EXPECT_NEAR(sole, foot, 0.1f) << boot << " at frame " << frame;
        }
    }
}

TEST_F(RunnerRigTest, ThePlaneCarriesTheSeatedBodyWhileItLasts) {
    Controller::iPlane = true; // as the pickup sets it
    int frames = 0;
    while (Controller::iPlane && Controller::pl < 18.0f - 1.0f / 60.0f && frames < 20 * 60) {
        Step();
        ++frames;
        GameObject& plane = Part("PlaneModel");
        ASSERT_TRUE(plane.activeInHierarchy()) << "plane hidden at frame " << frames;
        EXPECT_TRUE(plane.GetComponent<MeshRenderer>()->visible()) << "frame " << frames;
        EXPECT_LE(Gap(Part("BodyBox"), plane), kJoined) << "the body is out of the plane at frame " << frames;
        if (frames % 30 == 0) ExpectJoined("in the plane at frame " + std::to_string(frames));
        // A turn now and then: the plane banks with the body.
        if (frames % 120 == 0) SwipeNext(frames % 240 == 0 ? Swipe::Left : Swipe::Right);
    }
    EXPECT_GT(frames, 17 * 60);
    EXPECT_GT(position().y, 10.0f) << "the plane did not climb";
}

TEST_F(RunnerRigTest, DuringAJumpTheShadowLiesOnTheRoadBelowTheRunner) {
    GameObject& shadow = Part("ShadowPlane");
    SwipeNext(Swipe::Up);
    ASSERT_GT(StepUntil([] { return Controller::iJump; }, 10), 0);
    int airborne = 0;
    while (Controller::iJump && airborne < 120) {
        Step();
        if (player().GetComponent<CharacterController>()->isGrounded()) continue;
        ++airborne;
        ASSERT_TRUE(shadow.activeInHierarchy()) << "frame " << airborne;
        const float y = shadow.transform().position().y;
        // Above the road's top (y = 0), where it can be seen, and below the runner's middle.
        EXPECT_GT(y, 0.0f) << "under the road at airborne frame " << airborne;
        EXPECT_LT(y, position().y + scenes::runner::kCentreY) << "airborne frame " << airborne;
        EXPECT_NEAR(shadow.transform().position().x, position().x, 0.01f);
    }
    EXPECT_GT(airborne, 20);
}

// The blob is drawn as one spot facing the sky: a face turned towards the camera behind the
// runner would show the blob's dark middle as a line across the road in front of the spot.
TEST_F(RunnerRigTest, TheShadowDrawsOnlyItsFaceToTheSky) {
    GameObject& shadow = Part("ShadowPlane");
    const Mesh& mesh = *shadow.GetComponent<MeshRenderer>()->mesh;
    ASSERT_FALSE(mesh.normals.empty());
    for (const glm::vec3& n : mesh.normals) {
        const glm::vec3 world = shadow.transform().rotation() * n;
        EXPECT_GT(world.y, 0.99f) << "a face towards (" << world.x << ", " << world.y << ", " << world.z
                                  << ")";
    }
}

} // namespace
