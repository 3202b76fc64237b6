// The player's animation selection: each routine's clip, speed, guard and hand-over, the menu
// idle sequence, landing, pause freezing, and the run clip following the runner's speed.

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Animation.h"
#include "platform/AnimationClip.h"
#include "platform/CharacterController.h"
#include "platform/Collider.h"
#include "runner/AnimationManager.h"
#include "runner/Controller.h"
#include "state/GameControllState.h"
#include "support/GameFixture.h"

using namespace engine;

namespace {

using Handle = AnimationManager::AnimationHandle;

constexpr float kEps = 1e-5f;
constexpr float kDt = 1.0f / 16.0f; // exact in binary, so clip times land on exact values

class AnimationManagerTest : public testing_support::GameFixture {
protected:
    // The character: an Animation with one 1 s clip per set (the clips without an exit of their
    // own loop, the others play once),
    // a capsule, and the manager with every set named after its routine and given speed 1.5.
    // A floor below lets the capsule land. Runs the first frame.
    void Build(bool menu) {
        LoadScene([this, menu](Scene& s) {
            GameObject& floor = s.CreateObject("Floor");
            floor.transform().SetPosition(glm::vec3(0.0f, -0.5f, 0.0f));
            floor.AddComponent<BoxCollider>(BoxColliderDef{glm::vec3(0.0f), glm::vec3(10.0f, 1.0f, 10.0f), false});

            player = &s.CreateObject("Player");
            player->SetTag("Player");
            player->transform().SetPosition(glm::vec3(0.0f, 3.0f, 0.0f));
            anim = &player->AddComponent<Animation>();
            cc = &player->AddComponent<CharacterController>();
            mgr = &player->AddComponent<AnimationManager>();
            mgr->isMenu = menu;
            for (auto& [set, name] : Sets()) {
                set->animation = name;
                set->speedAnimation = 1.5f;
                const std::string n = name;
                bool loops = n == "Run" || n == "Idle" || n == "Fly" || n == "Plane";
                WrapMode wrap = loops ? WrapMode::Loop : WrapMode::Once;
                anim->AddClip(std::make_shared<AnimationClip>(name, 1.0f, wrap));
            }
        });
        Step(1, kDt);
    }

    std::vector<std::pair<AnimationSet*, const char*>> Sets() {
        AnimationManager& m = *mgr;
        return {{&m.idleAnimation, "Idle"},           {&m.idleAnimation2, "Idle2"},
                {&m.selectAnimation, "Select"},       {&m.runAnimation, "Run"},
                {&m.turnLeftAnimation, "TurnLeft"},   {&m.turnRightAnimation, "TurnRight"},
                {&m.rollAnimation, "Roll"},           {&m.jumpStartAnimation, "JumpStart"},
                {&m.jumpStartAnimation2, "JumpStart2"}, {&m.jumpLoopAnimation, "JumpLoop"},
                {&m.jumpEndAnimation, "JumpEnd"},     {&m.flyAnimation, "Fly"},
                {&m.flyUpAnimation, "FlyUp"},         {&m.flyLeftAnimation, "FlyLeft"},
                {&m.flyRightAnimation, "FlyRight"},   {&m.planeAnimation, "Plane"},
                {&m.planeUpAnimation, "PlaneUp"},     {&m.planeLeftAnimation, "PlaneLeft"},
                {&m.planeRightAnimation, "PlaneRight"}, {&m.lavaAnimation, "Lava"},
                {&m.dieAnimation, "Die"}};
    }

    GameObject* player = nullptr;
    Animation* anim = nullptr;
    CharacterController* cc = nullptr;
    AnimationManager* mgr = nullptr;
};

struct Flags {
    bool iJump = false;
    bool doubleJump = false;
    bool iRoll = false;
};

// One row per routine (and per flag combination that changes its hand-over). The routine is
// called once to start its clip, then again with the clip's normalized time set exactly on the
// threshold (strict comparison: no hand-over) and just above it. `next` null: no exit of its own.
struct RoutineCase {
    const char* why;
    Handle routine;
    const char* clip;
    Flags flags;
    float threshold;
    Handle next;
    bool setsSpeed; // false: plays at the state's own speed
};

TEST_F(AnimationManagerTest, EachRoutinePlaysItsClipAndHandsOverStrictlyPastItsThreshold) {
    using M = AnimationManager;
    const RoutineCase cases[] = {
        {"idle has no exit", &M::Idle, "Idle", {}, 0.0f, nullptr, true},
        {"menu idle → idle", &M::Idle2, "Idle2", {}, 0.95f, &M::Idle, true},
        {"left turn → run", &M::TurnLeft, "TurnLeft", {}, 0.95f, &M::Run, true},
        {"right turn → run", &M::TurnRight, "TurnRight", {}, 0.95f, &M::Run, true},
        {"roll has no exit of its own while rolling", &M::Roll, "Roll", {false, false, true}, 0.0f, nullptr, true},
        {"second boots jump → loop at 0.9", &M::JumpStart, "JumpStart", {true, true}, 0.9f, &M::JumpLoop, false},
        {"boots jump, not in the air → end at 0.95", &M::JumpStart, "JumpStart", {false, true}, 0.95f, &M::JumpEnd, false},
        {"jump without boots → end at 0.95", &M::JumpStart, "JumpStart", {true, false}, 0.95f, &M::JumpEnd, false},
        {"plain jump in the air → loop at 0.9", &M::JumpStart2, "JumpStart2", {true, false}, 0.9f, &M::JumpLoop, true},
        {"plain jump, not in the air → end at 0.95", &M::JumpStart2, "JumpStart2", {false, false}, 0.95f, &M::JumpEnd, true},
        {"jump loop → end", &M::JumpLoop, "JumpLoop", {}, 0.95f, &M::JumpEnd, true},
        {"jump end, in the air → run at 0.9", &M::JumpEnd, "JumpEnd", {}, 0.9f, &M::Run, false},
        {"death has no exit", &M::Die, "Die", {}, 0.0f, nullptr, true},
        {"lava has no exit", &M::Lava, "Lava", {}, 0.0f, nullptr, true},
        {"flight climb → fly", &M::FlyUp, "FlyUp", {}, 0.95f, &M::Fly, true},
        {"fly has no exit", &M::Fly, "Fly", {}, 0.0f, nullptr, true},
        {"flight left → fly", &M::FlyLeft, "FlyLeft", {}, 0.95f, &M::Fly, true},
        {"flight right → fly", &M::FlyRight, "FlyRight", {}, 0.95f, &M::Fly, true},
        {"select → idle at 0.99", &M::Select, "Select", {}, 0.99f, &M::Idle, true},
        {"plane climb → plane", &M::PlaneUp, "PlaneUp", {}, 0.95f, &M::Plane, true},
        {"plane has no exit", &M::Plane, "Plane", {}, 0.0f, nullptr, true},
        {"plane left → plane", &M::PlaneLeft, "PlaneLeft", {}, 0.95f, &M::Plane, true},
        {"plane right → plane", &M::PlaneRight, "PlaneRight", {}, 0.95f, &M::Plane, true},
    };
    Build(false);
    for (const RoutineCase& c : cases) {
        SCOPED_TRACE(c.why);
        anim->Stop();
        Controller::iJump = c.flags.iJump;
        Controller::doubleJump = c.flags.doubleJump;
        Controller::iRoll = c.flags.iRoll;
        AnimationState* state = anim->GetState(c.clip);
        ASSERT_NE(state, nullptr);
        state->speed = 0.7f; // what a routine that sets no speed must leave alone

        mgr->animationState = c.routine;
        std::invoke(c.routine, *mgr);
        EXPECT_TRUE(anim->IsPlaying(c.clip));
        EXPECT_EQ(state->time, 0.0f);
        EXPECT_FLOAT_EQ(state->speed, c.setsSpeed ? 1.5f : 0.7f);
        EXPECT_TRUE(mgr->animationState == c.routine);

        if (!c.next) {
            state->time = 5.0f; // far past the end: still no exit
            std::invoke(c.routine, *mgr);
            EXPECT_TRUE(mgr->animationState == c.routine);
            continue;
        }
        state->SetNormalizedTime(c.threshold);
        std::invoke(c.routine, *mgr);
        EXPECT_TRUE(mgr->animationState == c.routine) << "no hand-over exactly at the threshold";
        state->SetNormalizedTime(std::nextafter(c.threshold, 2.0f));
        std::invoke(c.routine, *mgr);
        EXPECT_TRUE(mgr->animationState == c.next);
        EXPECT_TRUE(anim->IsPlaying(c.clip)) << "the next routine plays only at its own call";
    }
}

TEST_F(AnimationManagerTest, JumpStartWithTheFirstThresholdOnlyWaitsForTheSecond) {
    // Between 0.9 and 0.95 without a second jump nothing happens yet.
    Build(false);
    Controller::doubleJump = true; // first boots jump: iJump still clear
    mgr->animationState = &AnimationManager::JumpStart;
    mgr->JumpStart();
    anim->GetState("JumpStart")->SetNormalizedTime(0.93f);
    mgr->JumpStart();
    EXPECT_TRUE(mgr->animationState == &AnimationManager::JumpStart);
}

TEST_F(AnimationManagerTest, RunFollowsTheRunnersSpeedAndIsSkippedWhileAnotherStateOwnsTheCharacter) {
    Build(false);
    ASSERT_TRUE(mgr->animationState == &AnimationManager::Run);
    Controller::speed = 2.9f;
    Step(1, kDt);
    EXPECT_TRUE(anim->IsPlaying("Run"));
    EXPECT_FLOAT_EQ(anim->GetState("Run")->speed, 2.9f * 1.5f);
    Controller::speed = 3.3f;
    Step(1, kDt);
    EXPECT_FLOAT_EQ(anim->GetState("Run")->speed, 3.3f * 1.5f);

    bool* guards[] = {&Controller::iRoll, &Controller::iFly, &Controller::iPlane, &Controller::iDie};
    for (bool* guard : guards) {
        *guard = true;
        anim->Play("Roll"); // e.g. a roll, with a finished turn having set Run
        mgr->Run();
        EXPECT_TRUE(anim->IsPlaying("Roll"));
        EXPECT_FALSE(anim->IsPlaying("Run"));
        *guard = false;
    }
}

TEST_F(AnimationManagerTest, RollHandsOverToRunOnceTheRollIsOverAndTheNextRollStartsAfresh) {
    Build(false);
    Controller::iRoll = true;
    mgr->animationState = &AnimationManager::Roll;
    Step(1, kDt);
    AnimationState* roll = anim->GetState("Roll");
    roll->SetNormalizedTime(0.75f);
    Controller::iRoll = false; // the runner's roll timer ran out
    Step(1, kDt);
    EXPECT_TRUE(mgr->animationState == &AnimationManager::Run);
    EXPECT_FALSE(anim->IsPlaying("Roll"));
    Step(1, kDt);
    EXPECT_TRUE(anim->IsPlaying("Run"));

    Controller::iRoll = true;
    mgr->animationState = &AnimationManager::Roll;
    mgr->Roll();
    EXPECT_TRUE(anim->IsPlaying("Roll"));
    EXPECT_EQ(roll->time, 0.0f);
}

TEST_F(AnimationManagerTest, LavaDoesNothingOnceDead) {
    Build(false);
    anim->Play("Die");
    Controller::iDie = true;
    mgr->Lava();
    EXPECT_TRUE(anim->IsPlaying("Die"));
    EXPECT_FALSE(anim->IsPlaying("Lava"));
}

TEST_F(AnimationManagerTest, MenuCharacterPlaysIdle2ThroughThenStaysInIdle) {
    Build(true);
    ASSERT_TRUE(mgr->animationState == &AnimationManager::Idle2);
    EXPECT_TRUE(anim->IsPlaying("Idle2"));
    // At speed 1.5 the 1 s clip ends within frame 11 (10 × 1.5/16 = 0.9375 is not past 0.95);
    // the routine sees it at its end (normalized time 1) on the next frame.
    Step(10, kDt);
    EXPECT_TRUE(mgr->animationState == &AnimationManager::Idle2);
    EXPECT_NEAR(anim->GetState("Idle2")->normalizedTime(), 1.0f, kEps);
    Step(1, kDt);
    EXPECT_TRUE(mgr->animationState == &AnimationManager::Idle);
    Step(40, kDt);
    EXPECT_TRUE(mgr->animationState == &AnimationManager::Idle);
    EXPECT_TRUE(anim->IsPlaying("Idle"));
    EXPECT_FALSE(anim->IsPlaying("Idle2"));
}

TEST_F(AnimationManagerTest, JumpEndHandsOverToRunOnTheFirstGroundedFrame) {
    Build(false);
    cc->Move(glm::vec3(0.0f, 0.1f, 0.0f)); // in the air
    ASSERT_FALSE(cc->isGrounded());
    mgr->animationState = &AnimationManager::JumpEnd;
    Step(3, kDt);
    EXPECT_TRUE(mgr->animationState == &AnimationManager::JumpEnd);
    EXPECT_TRUE(anim->IsPlaying("JumpEnd"));

    cc->Move(glm::vec3(0.0f, -10.0f, 0.0f)); // lands on the floor
    ASSERT_TRUE(cc->isGrounded());
    Step(1, kDt);
    EXPECT_TRUE(mgr->animationState == &AnimationManager::Run);
    EXPECT_LT(anim->GetState("JumpEnd")->normalizedTime(), 0.9f) << "the clip had barely started";
    Step(1, kDt);
    EXPECT_TRUE(anim->IsPlaying("Run"));
}

TEST_F(AnimationManagerTest, PauseFreezesTheCharacterAndContinueUnfreezesItNextFrame) {
    Build(false);
    Controller::speed = 2.0f;
    Step(2, kDt);
    const AnimationState* run = anim->GetState("Run");
    const float before = run->time;
    ASSERT_GT(before, 0.0f);

    GameControllState::pause = true;
    Step(5, kDt);
    EXPECT_FALSE(anim->enabled());
    EXPECT_EQ(run->time, before);

    GameControllState::pause = false;
    Step(1, kDt);
    EXPECT_TRUE(anim->enabled());
    EXPECT_FLOAT_EQ(run->time, before + kDt * 2.0f * 1.5f);
}

TEST_F(AnimationManagerTest, MissingClipIsReportedOnceAndItsRoutineDoesNothing) {
    LoadScene([this](Scene& s) {
        player = &s.CreateObject("Player");
        anim = &player->AddComponent<Animation>();
        anim->AddClip(std::make_shared<AnimationClip>("Idle", 1.0f, WrapMode::Loop));
        mgr = &player->AddComponent<AnimationManager>();
        mgr->isMenu = true;
        mgr->idleAnimation.animation = "Idle";
        mgr->idleAnimation2.animation = "Wave"; // no such clip
    });
    Step(10, kDt);
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);
    EXPECT_TRUE(mgr->animationState == &AnimationManager::Idle2);
    EXPECT_FALSE(anim->isPlaying());
    mgr->animationState = nullptr; // no routine: nothing is called
    Step(1, kDt);
    EXPECT_FALSE(anim->isPlaying());
}

} // namespace
