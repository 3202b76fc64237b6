// Covers src/world/AnimPl.cpp, DestroyEffect.cpp, FX_Die.cpp, SetAnimationSpeed.cpp.
// Scenery actors and effects: an actor's clip played on the character's contact and the
// "Mamont" camera shake 0.85 s later, animations stopped on death, the default clip's speed,
// spinning, and timed self-destruction.

#include <cmath>
#include <memory>
#include <string>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "platform/Animation.h"
#include "platform/AnimationClip.h"
#include "platform/Collider.h"
#include "platform/Time.h"
#include "world/ActorFixture.h"
#include "world/AnimPl.h"
#include "world/CameraShake.h"
#include "world/DestroyEffect.h"
#include "world/FX_Die.h"
#include "world/SetAnimationSpeed.h"

using namespace engine;

namespace {

constexpr float kDt = 0.02f; // one physics step per frame

class ScenerTest : public world_tests::ActorFixture {
protected:
    // The character (a small solid box) far from a trigger volume at the origin whose actor
    // plays `clip`; a shaking node so that a shake has something to move.
    void BuildActor(const char* clip) {
        LoadWithPlayer(glm::vec3(0, 0, -10), [this, clip](Scene& s) {
            player->AddComponent<BoxCollider>(BoxColliderDef{glm::vec3(0), glm::vec3(0.5f), false});
            s.CreateObject("Shaker").AddComponent<CameraShake>();
            GameObject& model = s.CreateObject("Model");
            ani = &model.AddComponent<Animation>();
            ani->AddClip(std::make_shared<AnimationClip>(clip, 3.0f, WrapMode::Loop));
            GameObject& volume = s.CreateObject("Volume");
            volume.AddComponent<BoxCollider>(BoxColliderDef{glm::vec3(0), glm::vec3(2.0f), true});
            actor = &volume.AddComponent<AnimPl>();
            actor->obj = &model;
            // Something else walking in is ignored.
            other = &s.CreateObject("Bystander");
            other->SetTag("Coin");
            other->transform().SetPosition(glm::vec3(0, 0, 10));
            other->AddComponent<BoxCollider>(BoxColliderDef{glm::vec3(0), glm::vec3(0.5f), false});
        });
        Step(1, kDt);
    }

    Animation* ani = nullptr;
    AnimPl* actor = nullptr;
    GameObject* other = nullptr;
};

TEST_F(ScenerTest, MamontShakesTheCamera085SecondsAfterTheCharacterEnters) {
    BuildActor("Mamont");
    EXPECT_EQ(actor->_ani, ani);
    other->transform().SetPosition(glm::vec3(0));
    Step(3, kDt);
    EXPECT_FALSE(ani->isPlaying());

    PutPlayer(glm::vec3(0));
    Step(1, kDt);
    ASSERT_TRUE(ani->IsPlaying("Mamont"));
    const double entered = Time::time();
    while (Time::time() + kDt < entered + 0.85 - 1e-6) {
        Step(1, kDt);
        ASSERT_EQ(CameraShake::_time, 0.0f) << "at " << Time::time() - entered;
    }
    Step(1, kDt);
    EXPECT_EQ(CameraShake::_time, 2.0f);
    EXPECT_EQ(CameraShake::_power, 0.07f);
    EXPECT_EQ(CameraShake::_mode, ShakeMode::XZ);

    // Staying inside is no new contact: the shake is not asked for again.
    CameraShake::_time = 0.0f;
    Step(60, kDt);
    EXPECT_EQ(CameraShake::_time, 0.0f);
}

TEST_F(ScenerTest, OtherClipsNeverShakeAndDeathStopsTheActor) {
    BuildActor("Dance");
    PutPlayer(glm::vec3(0));
    Step(100, kDt);
    EXPECT_TRUE(ani->IsPlaying("Dance"));
    EXPECT_EQ(CameraShake::_time, 0.0f);

    ControllerState::iDie = true;
    Step(1, kDt);
    EXPECT_FALSE(ani->isPlaying());
}

class AnimationSpeedTest : public world_tests::ActorFixture {
protected:
    void Build() {
        LoadScene([this](Scene& s) {
            GameObject& o = s.CreateObject("Prop");
            ani = &o.AddComponent<Animation>();
            ani->AddClip(std::make_shared<AnimationClip>("Sway", 2.0f, WrapMode::Loop));
            ani->AddClip(std::make_shared<AnimationClip>("Other", 2.0f, WrapMode::Loop));
            setter = &o.AddComponent<SetAnimationSpeed>();
            setter->animSpeed = 0.25f;
        });
        Step(1);
    }
    Animation* ani = nullptr;
    SetAnimationSpeed* setter = nullptr;
};

TEST_F(AnimationSpeedTest, SetsTheDefaultClipsSpeedAndStopsItOnDeath) {
    Build();
    EXPECT_EQ(setter->_ani, ani);
    EXPECT_FLOAT_EQ(ani->GetState("Sway")->speed, 0.25f);
    EXPECT_FLOAT_EQ(ani->GetState("Other")->speed, 1.0f);
    ani->Play();
    Step(30);
    EXPECT_NEAR(ani->GetState("Sway")->time, 0.25f * 30.0f / 60.0f, 1e-4f);

    ControllerState::iDie = true;
    Step(1);
    EXPECT_FALSE(ani->isPlaying());
    // Only the default clip counts: another clip plays on after a death.
    ani->Play("Other");
    Step(5);
    EXPECT_TRUE(ani->IsPlaying("Other"));
}

using EffectTest = world_tests::ActorFixture;

TEST_F(EffectTest, SpinsAboutItsOwnAxes) {
    FX_Die* fx = nullptr;
    LoadScene([&](Scene& s) {
        GameObject& o = s.CreateObject("Spark");
        o.transform().SetEulerAngles(glm::vec3(90, 0, 0)); // own y now points along world +z
        fx = &o.AddComponent<FX_Die>();
        fx->rotation = glm::vec3(0, 90, 0);
    });
    const glm::vec3 sideBefore = fx->transform().TransformDirection(glm::vec3(1, 0, 0));
    Step(30); // 0.5 s: 45 degrees about the own y axis
    const glm::vec3 side = fx->transform().TransformDirection(glm::vec3(1, 0, 0));
    const glm::vec3 up = fx->transform().TransformDirection(glm::vec3(0, 1, 0));
    EXPECT_NEAR(glm::dot(side, sideBefore), std::cos(glm::radians(45.0f)), 1e-4f);
    EXPECT_NEAR(up.z, 1.0f, 1e-4f); // the axis it spins about stays put
}

struct DestroyCase {
    float time;
    int aliveFrames; // frames at 0.1 s after which the object still exists
};

class DestroyEffectTable : public world_tests::ActorFixture, public ::testing::WithParamInterface<DestroyCase> {};

TEST_P(DestroyEffectTable, GoesAfterItsTime) {
    const DestroyCase c = GetParam();
    ObjectId id;
    Scene& scene = LoadScene([&](Scene& s) {
        GameObject& o = s.CreateObject("Puff");
        s.CreateObject("Child", &o.transform());
        o.AddComponent<DestroyEffect>().time = c.time;
        id = o.id();
    });
    for (int i = 0; i < c.aliveFrames; ++i) {
        Step(1, 0.1f);
        ASSERT_NE(scene.Get(id), nullptr) << "frame " << i;
    }
    Step(1, 0.1f);
    EXPECT_EQ(scene.Get(id), nullptr);
    EXPECT_EQ(scene.FindByName("Child"), nullptr);
}

// Time 0 goes at the end of the first frame; 0.35 s after the first frame (at t = 0.1) is
// t = 0.45, reached in the fifth frame.
INSTANTIATE_TEST_SUITE_P(Times, DestroyEffectTable,
                         ::testing::Values(DestroyCase{0.0f, 0}, DestroyCase{-1.0f, 0}, DestroyCase{0.35f, 4}));

} // namespace
