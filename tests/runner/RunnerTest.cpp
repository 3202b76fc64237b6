// Covers src/runner/Controller.cpp.
// The runner on a flat test track: start values, forward motion and score, speed-ups, lanes and
// bumps, jumps with and without boots, roll and fast fall, obstacle rays, falls, flight, plane
// and the revive shield. The numbers are the runner's own: speed 2.9 + 0.4 per mark, marks
// doubling from 2.5, gravity 30, jump velocity 10, roll 0.55 s, shield 4 s.

#include <memory>

#include "flow/AudiosManager.h"
#include "persistence/ProtectedPrefs.h"
#include "pickups/itemAbsorb.h"
#include "platform/Animation.h"
#include "platform/CharacterController.h"
#include "platform/Collider.h"
#include "platform/MemorySettingsStore.h"
#include "runner/AnimationManager.h"
#include "runner/Controller.h"
#include "state/GameControllState.h"
#include "support/GameFixture.h"

using namespace engine;

namespace {

std::shared_ptr<const AudioClip> Clip(const char* name) {
    auto c = std::make_shared<AudioClip>();
    c->name = name;
    c->samples.assign(441, 0);
    return c;
}

class RunnerTest : public testing_support::GameFixture {
protected:

    /// A flat floor (top at y 0) and the character on it; `extra` adds obstacles.
    void Build(std::function<void(Scene&)> extra = {}) {
        LoadScene([this, extra](Scene& s) {
            GameObject& floor = s.CreateObject("ground");
            floor.AddComponent<BoxCollider>(BoxColliderDef{{0, -0.5f, 500}, {20, 1, 1200}});

            GameObject& sound = s.CreateObject("AudiosManager");
            GameObject& music = s.CreateObject("music");
            AudioSource& bg = music.AddComponent<AudioSource>();
            AudiosManager& m = sound.AddComponent<AudiosManager>();
            m.sourcebg = &bg;
            for (const char* n : {"Swipe", "Hit", "Jump", "Zomb", "Coin", "Power", "Life", "Item", "Push"})
                m.musicClips.push_back({Clip(n), n, 0.75f});

            GameObject& p = s.CreateObject("Player");
            p.SetTag("Player");
            p.transform().SetPosition({0, -0.35f, 0});
            CharacterControllerDef def;
            def.radius = 0.25f;
            def.height = 1.5f;
            def.center = {0, 1.1f, 0};
            p.AddComponent<CharacterController>(def);
            p.AddComponent<Animation>();
            p.AddComponent<AnimationManager>();
            runner = &p.AddComponent<Controller>();
            GameObject& ray = s.CreateObject("raycast", &p.transform());
            ray.transform().SetLocalPosition({0, 0.9f, 0});
            runner->raycast = &ray;
            s.CreateObject("ShadowPlane", &p.transform());
            runner->dieEffect = &s.CreateObject("dieEffect", &p.transform());
            runner->shieldEffect = &s.CreateObject("shieldEffect", &p.transform());
            runner->magnetObject = &s.CreateObject("magnet", &p.transform());
            runner->jpuckObject = &s.CreateObject("carpet", &p.transform());
            runner->planeObject = &s.CreateObject("plane", &p.transform());
            runner->lTap = &s.CreateObject("bootL", &p.transform());
            runner->rTap = &s.CreateObject("bootR", &p.transform());
            if (extra) extra(s);
        });
        player = &runner->gameObject();
        animation = player->GetComponent<AnimationManager>();
    }

    glm::vec3 pos() const { return player->transform().position(); }
    /// Frames at 60 fps until the character stands on the floor.
    void Settle() {
        for (int i = 0; i < 30 && !runner->motion()->isGrounded(); ++i) Step(1);
    }
    void Swipe(glm::vec2 delta) {
        std::int64_t f = Time::frameCount() + 1;
        input.Add({f, ScriptedInput::Kind::Press, {540, 900}});
        input.Add({f + 1, ScriptedInput::Kind::Move, glm::vec2(540, 900) + delta});
        input.Add({f + 2, ScriptedInput::Kind::Release, glm::vec2(540, 900) + delta});
    }

    Controller* runner = nullptr;
    GameObject* player = nullptr;
    AnimationManager* animation = nullptr;
};

TEST_F(RunnerTest, FirstFrameResetsTheRunAndReadsUpgradeLevels) {
    ProtectedPrefs::SetInt("m_LvL", 5);
    ProtectedPrefs::SetInt("k_LvL", 2);
    ProtectedPrefs::SetInt("b_LvL", 9);
    Controller::speed = 17;
    Controller::iDie = true;
    Controller::zombieFollow = false;
    Build();
    Step(1);
    EXPECT_FLOAT_EQ(Controller::speed, 2.9f);
    EXPECT_FALSE(Controller::iDie);
    EXPECT_TRUE(Controller::zombieFollow);
    EXPECT_EQ(Controller::magnetTime, 35.0f);
    EXPECT_EQ(Controller::flyTime, 20.0f);
    EXPECT_EQ(Controller::doubleJumpTime, 10.0f); // level 9 is no level
    EXPECT_EQ(Controller::doubleCoinTime, 10.0f); // missing key
    EXPECT_FALSE(runner->dieEffect->activeSelf());
}

TEST_F(RunnerTest, RunsForwardAtTwiceTheSpeedAndScoresASixthOfTheDistance) {
    Build();
    Step(1);
    float z0 = pos().z;
    EXPECT_FLOAT_EQ(z0, 0.0f); // the first frame moves nothing forward: the bonus is still 0
    Settle();
    float zStart = pos().z, dStart = Controller::Distance;
    Step(30);
    // 2 × 2.9 units per second; the score grows by speed × 0.5 ÷ 3 per second.
    EXPECT_NEAR(pos().z - zStart, 2 * 2.9f * 0.5f, 0.02f);
    EXPECT_NEAR(Controller::Distance - dStart, 2.9f * 0.5f / 3.0f * 0.5f, 1e-3f);
}

TEST_F(RunnerTest, SpeedRisesAtMostOncePerFrameAndNeverPastThirty) {
    Build();
    Step(1);
    Controller::Distance = 9.0f; // past the marks 2.5 and 5 at once
    Step(1);
    EXPECT_FLOAT_EQ(Controller::speed, 3.3f);
    Step(1);
    EXPECT_FLOAT_EQ(Controller::speed, 3.7f);
    Step(1);
    EXPECT_FLOAT_EQ(Controller::speed, 3.7f); // the next mark, 10, is not reached
    for (int i = 0; i < 200; ++i) {
        runner->AddSpeed();
        ASSERT_LE(Controller::speed, 30.0f);
    }
    EXPECT_EQ(Controller::speed, 30.0f);
}

TEST_F(RunnerTest, SwipesChangeLaneAndBumpAtTheEdge) {
    Build();
    Step(1);
    Settle();
    audio.Clear();
    Swipe({-200, 0});
    Step(3);
    EXPECT_EQ(runner->lane(), -2.0f);
    EXPECT_EQ(audio.CountPlays("Swipe"), 1);
    EXPECT_EQ(animation->animationState, &AnimationManager::TurnLeft);
    Step(40); // the slide closes 9 × frame time of the gap each frame
    EXPECT_NEAR(pos().x, -2.0f, 0.01f);

    Swipe({-200, 0}); // already in the left lane: a bump, no move, no death
    Step(3);
    EXPECT_EQ(runner->lane(), -2.0f);
    EXPECT_EQ(audio.CountPlays("Hit"), 1);
    EXPECT_FALSE(Controller::iDie);

    Swipe({200, 0});
    Step(3);
    Swipe({200, 0});
    Step(3);
    EXPECT_EQ(runner->lane(), 2.0f);
}

TEST_F(RunnerTest, AJumpPeaksAtOneAndTwoThirdsAndIsRefusedInTheAir) {
    Build();
    Step(1);
    Settle();
    float ground = pos().y;
    Swipe({0, 300});
    float peak = ground;
    bool refusedTried = false;
    for (int i = 0; i < 60; ++i) {
        Step(1);
        peak = std::max(peak, pos().y);
        if (i == 10 && !refusedTried) {
            refusedTried = true;
            Swipe({0, 300}); // in the air without boots: no second jump
        }
    }
    EXPECT_NEAR(peak - ground, 10.0f * 10.0f / (2 * 30.0f), 0.12f);
    EXPECT_NEAR(pos().y, ground, 0.02f);
    EXPECT_FALSE(Controller::iJump);
    EXPECT_EQ(audio.CountPlays("Jump"), 1);
}

TEST_F(RunnerTest, BootsAllowASecondJumpInTheAir) {
    Build();
    Step(1);
    Settle();
    Controller::doubleJump = true;
    Controller::doubleJumpTime = 30;
    float ground = pos().y;
    Swipe({0, 300});
    Step(12);
    float firstHeight = pos().y - ground;
    Swipe({0, 300});
    float peak = 0;
    for (int i = 0; i < 40; ++i) {
        Step(1);
        peak = std::max(peak, pos().y - ground);
    }
    EXPECT_GT(peak, firstHeight + 1.0f);
    EXPECT_EQ(audio.CountPlays("Jump"), 2);
}

TEST_F(RunnerTest, RollLowersTheCapsuleForHalfASecondAndADownSwipeInTheAirFallsFast) {
    Build();
    Step(1);
    Settle();
    Swipe({0, -300});
    Step(3);
    EXPECT_TRUE(Controller::iRoll);
    EXPECT_EQ(runner->motion()->height(), 0.0f);
    EXPECT_FLOAT_EQ(runner->motion()->center().y, 0.6f);
    EXPECT_EQ(animation->animationState, &AnimationManager::Roll);
    Step(33); // 0.55 s at 60 fps
    EXPECT_FALSE(Controller::iRoll);
    Step(1);
    EXPECT_EQ(runner->motion()->height(), 1.5f);

    // Jump, then a down swipe near the top: the fall is five times as strong.
    Swipe({0, 300});
    Step(14);
    float yBefore = pos().y;
    Swipe({0, -300});
    Step(3);
    EXPECT_FALSE(Controller::iRoll);
    Step(4);
    // Without the fast fall the character would still be near the top after 0.07 s.
    EXPECT_LT(pos().y, yBefore - 0.3f);
}

TEST_F(RunnerTest, ARollCutShortByAJumpDoesNotSwallowTheNextRoll) {
    Build();
    Step(1);
    Settle();
    Swipe({0, -300});
    Step(10); // rolling
    ASSERT_TRUE(Controller::iRoll);
    Swipe({0, 300}); // jump out of the roll
    Step(3);
    EXPECT_FALSE(Controller::iRoll);
    EXPECT_EQ(Controller::rollTime, 0.0f);
    Step(60); // land
    Settle();
    Swipe({0, -300});
    Step(3);
    EXPECT_EQ(animation->animationState, &AnimationManager::Roll);
    EXPECT_EQ(runner->motion()->height(), 0.0f);
}

TEST_F(RunnerTest, ABarrierAheadKillsOnceButNotUnderTheShield) {
    Build([](Scene& s) {
        GameObject& wall = s.CreateObject("barrier");
        wall.SetTag("Obstracles");
        wall.AddComponent<BoxCollider>(BoxColliderDef{{0, 1, 8}, {1.5f, 2, 0.5f}});
    });
    Step(1);
    audio.Clear();
    Step(120);
    EXPECT_TRUE(Controller::iDie);
    EXPECT_EQ(audio.CountPlays("Hit"), 1);
    EXPECT_EQ(animation->animationState, &AnimationManager::Die);
    EXPECT_TRUE(runner->dieEffect->activeSelf());
    float z = pos().z;
    Step(30);
    EXPECT_NEAR(pos().z, z, 1e-4f); // the dead stop moving forward
    float d = Controller::Distance;
    Step(10);
    EXPECT_EQ(Controller::Distance, d);
}

TEST_F(RunnerTest, SideHitKillsWhileTheChaserIsCloseAndPushesBackOtherwise) {
    Build([](Scene& s) {
        GameObject& wall = s.CreateObject("side wall");
        wall.SetTag("Floor");
        wall.AddComponent<BoxCollider>(BoxColliderDef{{-2.5f, 1, 30}, {1, 2, 60}});
    });
    Step(1);
    Settle();
    Controller::zombieFollow = false;
    Swipe({-200, 0}); // towards the wall at x -2 .. -3
    Step(3);
    Step(40);
    EXPECT_FALSE(Controller::iDie);
    EXPECT_TRUE(Controller::zombieFollow); // survived: the chaser closes in
    Step(60);
    EXPECT_EQ(runner->lane(), 0.0f); // pushed back to the middle lane
    Swipe({-200, 0});
    Step(40);
    EXPECT_TRUE(Controller::iDie);
}

TEST_F(RunnerTest, ChaserClosenessEndsAfterFiveSeconds) {
    Build();
    Step(1);
    EXPECT_TRUE(Controller::zombieFollow);
    Step(290); // 4.85 s
    EXPECT_TRUE(Controller::zombieFollow);
    Step(15); // 5.1 s
    EXPECT_FALSE(Controller::zombieFollow);
}

TEST_F(RunnerTest, FallingBelowMinusSevenKillsSilently) {
    Build();
    Step(1);
    player->transform().SetPosition({0, -6.9f, 30}); // off the end of nothing: free fall
    runner->motion()->Move({0, 0, 0});
    audio.Clear();
    for (int i = 0; i < 30 && !Controller::iDie; ++i) Step(1);
    EXPECT_TRUE(Controller::iDie);
    EXPECT_EQ(audio.CountPlays("Hit"), 0);
    EXPECT_NE(animation->animationState, &AnimationManager::Die);
}

TEST_F(RunnerTest, FlightClimbsHoldsAtElevenAndEndsUnderTheShield) {
    Build();
    Step(1);
    Settle();
    Controller::iFly = true;
    Controller::flyTime = 10;
    Step(60);
    EXPECT_EQ(animation->animationState == &AnimationManager::FlyUp ||
                  animation->animationState == &AnimationManager::Fly,
              true);
    Step(120);
    EXPECT_NEAR(pos().y, 11.0f, 0.5f);
    EXPECT_TRUE(Controller::coinIsVisible);
    EXPECT_TRUE(runner->jpuckObject->activeSelf());
    // Twice the forward speed while flying.
    float z = pos().z;
    Step(60);
    EXPECT_NEAR(pos().z - z, 2 * 2 * Controller::speed, 0.3f);
    // flyTime + 3.1 s after the start, flight ends and the revive shield protects the landing.
    for (int i = 0; i < 60 * 14 && Controller::iFly; ++i) Step(1);
    EXPECT_FALSE(Controller::iFly);
    EXPECT_TRUE(GameControllState::SaveMe);
    EXPECT_FALSE(Controller::coinIsVisible);
    EXPECT_NEAR(Time::time(), 1.0f / 60.0f * 1 + 13.1f, 0.5f);
}

// Each timed power-up shows what the runner wears for it while it lasts, and at its end hides
// it and leaves the flag and the seconds counter clear for the next pickup.
TEST_F(RunnerTest, APowerUpShowsItsEffectsWhileItLastsAndClearsItsTimerAtTheEnd) {
    using Effect = GameObject* Controller::*;
    struct Case {
        const char* name;
        bool* on;
        float* seconds;
        float* length; // the run's duration of the power-up, set to one second; null: fixed
        float endsAt;  // seconds after the start
        std::vector<Effect> effects;
    };
    const Case cases[] = {
        {"magnet",
         &Controller::iMagnet,
         &Controller::cM,
         &Controller::magnetTime,
         1.0f,
         {&Controller::magnetObject}},
        {"boots",
         &Controller::doubleJump,
         &Controller::cJ,
         &Controller::doubleJumpTime,
         1.0f,
         {&Controller::lTap, &Controller::rTap}},
        // Flight and plane hide their model when the descent starts, a tenth of a second earlier.
        {"flight",
         &Controller::iFly,
         &Controller::cF,
         &Controller::flyTime,
         1.0f + 3.1f,
         {&Controller::jpuckObject}},
        {"plane", &Controller::iPlane, &Controller::pl, nullptr, 18.1f, {&Controller::planeObject}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameControllState::SaveMe = false; // the shield of the case before
        Build();
        Step(1);
        Settle();
        for (Effect e : c.effects)
            (runner->*e)->SetActive(false);
        if (c.length) *c.length = 1.0f;
        *c.on = true;
        const double start = Time::time();
        Step(1);
        for (Effect e : c.effects)
            EXPECT_TRUE((runner->*e)->activeSelf());
        for (int i = 0; i < 60 * 20 && *c.on; ++i)
            Step(1);
        EXPECT_FALSE(*c.on);
        EXPECT_NEAR(Time::time() - start, c.endsAt, 2.0 / 60.0);
        EXPECT_EQ(*c.seconds, 0.0f);
        for (Effect e : c.effects)
            EXPECT_FALSE((runner->*e)->activeSelf());
    }
}

TEST_F(RunnerTest, ReviveShieldClearsDeathForFourSeconds) {
    Build();
    Step(1);
    GameControllState::SaveMe = true;
    Controller::iDie = true;
    Step(1);
    EXPECT_FALSE(Controller::iDie);
    EXPECT_TRUE(runner->shieldEffect->activeSelf());
    Step(239);
    EXPECT_TRUE(GameControllState::SaveMe);
    Step(2);
    EXPECT_FALSE(GameControllState::SaveMe);
    EXPECT_FALSE(runner->shieldEffect->activeSelf());
}

} // namespace
