// Covers src/world/ZombieController.cpp.
// The chaser: attack, follow and away modes from the run state, the cry once per appearance
// after the start-up delay, smoothing and no lag along the run, freezing below y -1.

#include <memory>
#include <string>

#include "flow/AudiosManager.h"
#include "platform/Animation.h"
#include "platform/AnimationClip.h"
#include "platform/Audio.h"
#include "platform/MeshRenderer.h"
#include "world/ActorFixture.h"
#include "world/ZombieController.h"

using namespace engine;

namespace {

class ChaserTest : public world_tests::ActorFixture {
protected:
    // The character at (1, 0, 10), the chaser with its two clips and a mesh below it, and a
    // sound manager that knows "Zomb".
    void Build() {
        LoadWithPlayer(glm::vec3(1, 0, 10), [this](Scene& s) {
            GameObject& music = s.CreateObject("music");
            AudioSource& bg = music.AddComponent<AudioSource>();
            GameObject& m = s.CreateObject("AudiosManager");
            AudiosManager& manager = m.AddComponent<AudiosManager>();
            manager.sourcebg = &bg;
            auto zomb = std::make_shared<AudioClip>();
            zomb->name = "Zomb";
            zomb->samples.assign(2205, 0);
            manager.musicClips.push_back({zomb, "Zomb", 0.75f});

            GameObject& z = s.CreateObject("Zombie");
            anim = &z.AddComponent<Animation>();
            anim->AddClip(std::make_shared<AnimationClip>("ZombieRun", 1.0f, WrapMode::Loop));
            anim->AddClip(std::make_shared<AnimationClip>("ZombieAttack", 1.0f, WrapMode::ClampForever));
            mesh = &s.CreateObject("Mesh", &z.transform()).AddComponent<MeshRenderer>();
            chaser = &z.AddComponent<ZombieController>();
            chaser->meshZombie = mesh;
        });
    }
    int Cries() const { return audio.CountPlays("Zomb"); }
    glm::vec3 ChaserPos() const { return chaser->transform().position(); }

    Animation* anim = nullptr;
    MeshRenderer* mesh = nullptr;
    ZombieController* chaser = nullptr;
};

struct ModeCase {
    const char* name;
    bool die, fly, jump, plane, follow;
    bool shown;
    const char* clip;
    float z; // offset behind the character
};

class ChaserModes : public ChaserTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(ChaserModes, RunStateChoosesTheMode) {
    const ModeCase c = GetParam();
    ControllerState::iDie = c.die;
    ControllerState::iFly = c.fly;
    ControllerState::iJump = c.jump;
    ControllerState::iPlane = c.plane;
    ControllerState::zombieFollow = c.follow;
    Build();
    Step(1);
    EXPECT_EQ(mesh->visible(), c.shown);
    EXPECT_TRUE(anim->IsPlaying(c.clip));
    EXPECT_EQ(chaser->startPos.z, c.z);
    EXPECT_EQ(ChaserPos().z, 10.0f + c.z);
    EXPECT_FLOAT_EQ(anim->GetState(c.clip)->speed, std::string(c.clip) == "ZombieAttack" ? 0.65f : 1.0f);
    // Sideways it trails with 5 × dt.
    EXPECT_FLOAT_EQ(ChaserPos().x, 1.0f * 5.0f / 60.0f);
}

INSTANTIATE_TEST_SUITE_P(
    RunState, ChaserModes,
    ::testing::Values(ModeCase{"Follow", false, false, false, false, true, true, "ZombieRun", -1.5f},
                      ModeCase{"Away", false, false, false, false, false, false, "ZombieRun", -5.0f},
                      ModeCase{"FlyingIsAway", false, true, false, false, true, false, "ZombieRun", -5.0f},
                      ModeCase{"PlaneIsAway", false, false, false, true, true, false, "ZombieRun", -5.0f},
                      ModeCase{"DeadOnTheGroundAttacks", true, false, false, false, false, true, "ZombieAttack", -1.7f},
                      ModeCase{"DeadInAJumpFollows", true, false, true, false, true, true, "ZombieRun", -1.5f},
                      ModeCase{"DeadInAJumpAway", true, false, true, false, false, false, "ZombieRun", -5.0f},
                      ModeCase{"DeadFlyingAway", true, true, false, false, true, false, "ZombieRun", -5.0f},
                      ModeCase{"DeadInThePlaneAway", true, false, false, true, false, false, "ZombieRun", -5.0f}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(ChaserTest, CriesOnceEachAppearanceAfterTheStartDelay) {
    Build();
    Step(1);
    EXPECT_TRUE(mesh->visible()); // shown at once ...
    EXPECT_TRUE(chaser->itStart);
    // ... but silent until 1.2 s after the first frame (frame 1 at t = 1/60; due at frame 73).
    Step(71);
    EXPECT_EQ(Cries(), 0);
    Step(1);
    EXPECT_FALSE(chaser->itStart);
    EXPECT_EQ(Cries(), 1);
    Step(120);
    EXPECT_EQ(Cries(), 1);
    EXPECT_TRUE(chaser->audioZ);

    // Away for one frame, then back: a second cry.
    ControllerState::zombieFollow = false;
    Step(1);
    EXPECT_FALSE(mesh->visible());
    EXPECT_FALSE(chaser->audioZ);
    ControllerState::zombieFollow = true;
    Step(1);
    EXPECT_EQ(Cries(), 2);
    // Attacking keeps the cry of the appearance and adds none.
    ControllerState::iDie = true;
    Step(5);
    ControllerState::iDie = false;
    Step(1);
    EXPECT_EQ(Cries(), 2);
}

TEST_F(ChaserTest, StaysPutWhileTheCharacterIsBelowMinusOne) {
    Build();
    Step(10);
    const glm::vec3 before = ChaserPos();
    PutPlayer(glm::vec3(1, -1.5f, 20));
    Step(5);
    EXPECT_EQ(ChaserPos(), before);
    EXPECT_EQ(chaser->posZombie.z, 18.5f); // still tracked
    EXPECT_TRUE(anim->IsPlaying("ZombieRun"));
    PutPlayer(glm::vec3(1, -1.0f, 30)); // -1 itself is not fallen
    Step(1);
    EXPECT_EQ(ChaserPos().z, 28.5f);
    EXPECT_LT(ChaserPos().y, before.y);
}

} // namespace
