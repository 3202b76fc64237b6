// Covers src/world/CameraPos.cpp, src/world/CameraShake.cpp.
// The run camera: follow smoothing per frame time, no lag along the run, pitch easing with
// Euler angles as plain numbers, the frame-rate settings, pause; the shake: rest position kept
// across restarts, exact return to rest, suspension, duration 0, axis masks, scene reloads.

#include <cmath>

#include <glm/geometric.hpp>

#include "platform/Time.h"
#include "world/ActorFixture.h"
#include "world/CameraPos.h"
#include "world/CameraShake.h"

using namespace engine;

namespace {

constexpr float kAngleEps = 1e-3f;

class CameraPosTest : public world_tests::ActorFixture {
protected:
    void Build(const glm::vec3& playerAt, const glm::vec3& cameraEuler = glm::vec3(0.0f)) {
        LoadWithPlayer(playerAt, [this, cameraEuler](Scene& s) {
            GameObject& o = s.CreateObject("Camera");
            o.transform().SetEulerAngles(cameraEuler);
            cam = &o.AddComponent<CameraPos>();
        });
    }
    glm::vec3 CamPos() const { return cam->transform().position(); }
    glm::vec3 CamEuler() const { return cam->transform().eulerAngles(); }

    CameraPos* cam = nullptr;
};

struct FollowCase {
    float dt;
    float x, y;  // camera after one frame, character at (3, 1, 10)
    float pitch; // camera pitch after one frame from 0
};

class CameraFollowTable : public CameraPosTest, public ::testing::WithParamInterface<FollowCase> {};

TEST_P(CameraFollowTable, OneFrameMovesByTheClampedFactors) {
    const FollowCase c = GetParam();
    Build(glm::vec3(3, 1, 10));
    Step(1, c.dt);
    EXPECT_EQ(cam->target, player);
    EXPECT_FLOAT_EQ(CamPos().x, c.x);
    EXPECT_FLOAT_EQ(CamPos().y, c.y);
    EXPECT_EQ(CamPos().z, 10.0f - 5.0f);
    EXPECT_NEAR(CamEuler().x, c.pitch, kAngleEps);
    EXPECT_EQ(cam->posCamera, CamPos());
}

// x eases with 4 × dt, y (character y + 2.6) with 3 × dt, pitch to 20 with 2 × dt; a factor of
// 1 or more lands at once. Frames longer than 1/3 s are cut to 1/3 s by the engine.
INSTANTIATE_TEST_SUITE_P(FrameTimes, CameraFollowTable,
                         ::testing::Values(FollowCase{1.0f / 60.0f, 0.2f, 0.18f, 20.0f / 30.0f},
                                           FollowCase{0.125f, 1.5f, 1.35f, 5.0f},
                                           FollowCase{0.25f, 3.0f, 2.7f, 10.0f},
                                           FollowCase{1.0f / 3.0f, 3.0f, 3.6f, 40.0f / 3.0f},
                                           FollowCase{0.5f, 3.0f, 3.6f, 40.0f / 3.0f}));

TEST_F(CameraPosTest, StaysExactlyBehindAndCarriesTheSmoothing) {
    Build(glm::vec3(3, 1, 10));
    EXPECT_EQ(Time::vSyncCount(), 1);
    Step(1);
    EXPECT_EQ(Time::vSyncCount(), 0);
    EXPECT_EQ(Time::targetFrameRate(), 60);
    cam->FPSLimit = 30;
    Step(1);
    EXPECT_EQ(Time::targetFrameRate(), 30);
    // Second frame carries on from the first: 0.2 + (3 - 0.2) × 4/60.
    EXPECT_FLOAT_EQ(CamPos().x, 0.2f + 2.8f * (4.0f / 60.0f));

    for (int i = 0; i < 50; ++i) {
        const float z = 10.0f + 0.37f * static_cast<float>(i);
        PutPlayer(glm::vec3(-2.0f, 0.5f, z));
        Step(1);
        ASSERT_EQ(CamPos().z, z + cam->startPos.z) << "frame " << i;
    }
    EXPECT_GT(CamPos().x, -2.0f); // still catching up sideways
}

TEST_F(CameraPosTest, EulerAnglesEaseAsPlainNumbers) {
    // Yawed to 350: the yaw eases down through 280, not up across 360; pitch eases to 20.
    Build(glm::vec3(0, 0, 0), glm::vec3(0, 350, 0));
    Step(1, 0.1f);
    EXPECT_NEAR(CamEuler().y, 350.0f * 0.8f, kAngleEps);
    EXPECT_NEAR(CamEuler().x, 20.0f * 0.2f, kAngleEps);
    Step(1, 0.1f);
    EXPECT_NEAR(CamEuler().y, 350.0f * 0.8f * 0.8f, kAngleEps);
    EXPECT_NEAR(CamEuler().x, 4.0f + 16.0f * 0.2f, kAngleEps);
    EXPECT_NEAR(CamEuler().z, 0.0f, kAngleEps);
}

TEST_F(CameraPosTest, PauseFreezesPositionAndAngles) {
    Build(glm::vec3(3, 1, 10));
    Step(5);
    const glm::vec3 pos = CamPos(), euler = CamEuler(), smoothed = cam->posCamera;
    GameControllState::pause = true;
    PutPlayer(glm::vec3(-3, 4, 30));
    Step(10);
    EXPECT_EQ(CamPos(), pos);
    EXPECT_EQ(CamEuler(), euler);
    EXPECT_EQ(cam->posCamera, smoothed);
    GameControllState::pause = false;
    Step(1);
    EXPECT_EQ(CamPos().z, 25.0f);
}

TEST_F(CameraPosTest, NoCharacterLeavesTheCameraAlone) {
    LoadScene([this](Scene& s) {
        GameObject& o = s.CreateObject("Camera");
        o.transform().SetPosition(glm::vec3(1, 2, 3));
        cam = &o.AddComponent<CameraPos>();
    });
    Step(3);
    EXPECT_EQ(cam->target, nullptr);
    EXPECT_EQ(CamPos(), glm::vec3(1, 2, 3));
}

TEST_F(CameraPosTest, DestroyedCharacterIsLetGo) {
    Build(glm::vec3(3, 1, 10));
    Step(2);
    scenes.activeScene()->Destroy(*player);
    Step(1); // the character goes at the end of this frame
    const glm::vec3 pos = CamPos();
    Step(2);
    EXPECT_EQ(cam->target, nullptr);
    EXPECT_EQ(CamPos(), pos);
}

// --- Shake.

const glm::vec3 kRest(0.5f, 1.0f, -2.0f);

class CameraShakeTest : public world_tests::ActorFixture {
protected:
    // A rig at (10, 0, 0) with the shaken node below it at local kRest `at`.
    void Build(const glm::vec3& at = kRest) {
        LoadScene([this, at](Scene& s) {
            GameObject& rig = s.CreateObject("Rig");
            rig.transform().SetPosition(glm::vec3(10, 0, 0));
            node = &s.CreateObject("Shaker", &rig.transform());
            node->transform().SetLocalPosition(at);
            node->AddComponent<CameraShake>();
        });
        Step(1);
    }
    glm::vec3 Local() const { return node->transform().localPosition(); }

    GameObject* node = nullptr;
};

TEST_F(CameraShakeTest, RestartKeepsTheRestPositionAndTheLastStepReturnsExactly) {
    Build();
    EXPECT_EQ(CameraShake::_transform, &node->transform());
    EXPECT_EQ(CameraShake::percentComplete, 1.0f);

    CameraShake::Shake(0.5f, 0.3f);
    float maxOffset = 0.0f;
    for (int i = 0; i < 10; ++i) {
        Step(1);
        const float d = glm::length(Local() - kRest);
        // Within the amplitude left: power × (1 - progress).
        EXPECT_LE(d, 0.3f * (1.0f - CameraShake::percentComplete) + 1e-5f);
        maxOffset = std::max(maxOffset, d);
    }
    EXPECT_GT(maxOffset, 0.0f);
    EXPECT_NE(Local(), kRest);

    // A restart in mid-shake: new timing, the first rest position.
    CameraShake::Shake(0.25f, 0.1f, ShakeMode::XY);
    EXPECT_EQ(CameraShake::originalPosition, kRest);
    EXPECT_EQ(CameraShake::_elapsed, 0.0f);
    EXPECT_EQ(CameraShake::_time, 0.25f);
    EXPECT_EQ(CameraShake::_mode, ShakeMode::XY);
    Step(3, 0.0625f); // 0.1875 s, exact in binary
    EXPECT_LT(CameraShake::percentComplete, 1.0f);
    EXPECT_NE(Local(), kRest);
    Step(1, 0.0625f); // reaches 0.25 s
    EXPECT_EQ(CameraShake::percentComplete, 1.0f);
    EXPECT_EQ(Local(), kRest);
    // At rest it stays put.
    Step(5);
    EXPECT_EQ(Local(), kRest);
}

struct SuspendCase {
    const char* name;
    bool* flag;
};

class CameraShakeSuspend : public CameraShakeTest, public ::testing::WithParamInterface<SuspendCase> {};

TEST_P(CameraShakeSuspend, StandsStillAndResumes) {
    Build();
    CameraShake::Shake(1.0f, 0.5f);
    Step(3);
    const glm::vec3 held = Local();
    const float elapsed = CameraShake::_elapsed;
    *GetParam().flag = true;
    Step(100);
    EXPECT_EQ(Local(), held);
    EXPECT_EQ(CameraShake::_elapsed, elapsed);
    EXPECT_LT(CameraShake::percentComplete, 1.0f);
    // Not at rest: a new shake keeps the first rest position, not the held offset.
    CameraShake::Shake(0.1f, 0.5f);
    EXPECT_EQ(CameraShake::originalPosition, kRest);
    *GetParam().flag = false;
    Step(1);
    EXPECT_GT(CameraShake::_elapsed, 0.0f);
    Step(6);
    EXPECT_EQ(Local(), kRest);
}

INSTANTIATE_TEST_SUITE_P(Flags, CameraShakeSuspend,
                         ::testing::Values(SuspendCase{"dead", &ControllerState::iDie},
                                           SuspendCase{"paused", &GameControllState::pause},
                                           SuspendCase{"flying", &ControllerState::iFly},
                                           SuspendCase{"plane", &ControllerState::iPlane}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(CameraShakeTest, ZeroOrNegativeDurationMovesNothing) {
    Build();
    for (float duration : {0.0f, -1.0f}) {
        CameraShake::Shake(duration, 5.0f);
        Step(10);
        EXPECT_EQ(Local(), kRest);
        EXPECT_EQ(CameraShake::percentComplete, 1.0f);
        EXPECT_EQ(CameraShake::_elapsed, 0.0f);
    }
}

struct MaskCase {
    ShakeMode mode;
    bool x, y, z; // axes that move
};

class CameraShakeMask : public CameraShakeTest, public ::testing::WithParamInterface<MaskCase> {};

TEST_P(CameraShakeMask, MovesOnlyTheNamedAxes) {
    const MaskCase c = GetParam();
    Build();
    CameraShake::Shake(1.0f, 1.0f, c.mode);
    for (int i = 0; i < 5; ++i) {
        Step(1);
        const glm::vec3 p = Local();
        EXPECT_EQ(p.x != kRest.x, c.x) << "frame " << i;
        EXPECT_EQ(p.y != kRest.y, c.y) << "frame " << i;
        EXPECT_EQ(p.z != kRest.z, c.z) << "frame " << i;
    }
    // The rig's own position is untouched: the shake is local to the parent.
    EXPECT_EQ(node->transform().parent()->position(), glm::vec3(10, 0, 0));
}

INSTANTIATE_TEST_SUITE_P(Modes, CameraShakeMask,
                         ::testing::Values(MaskCase{ShakeMode::ONLY_X, true, false, false},
                                           MaskCase{ShakeMode::ONLY_Y, false, true, false},
                                           MaskCase{ShakeMode::ONLY_Z, false, false, true},
                                           MaskCase{ShakeMode::XY, true, true, false},
                                           MaskCase{ShakeMode::XZ, true, false, true},
                                           MaskCase{ShakeMode::XYZ, true, true, true},
                                           MaskCase{static_cast<ShakeMode>(6), false, false, false}));

TEST_F(CameraShakeTest, SuspendedShakeOutlivesTheSceneAroundTheOldRestPosition) {
    Build();
    CameraShake::Shake(1.0f, 0.5f, ShakeMode::XZ);
    Step(2);
    ControllerState::iDie = true; // the run ends while shaking
    Step(1);
    const float elapsed = CameraShake::_elapsed;

    scenes.UnloadAll();
    EXPECT_EQ(CameraShake::_transform, nullptr);
    EXPECT_EQ(CameraShake::_elapsed, elapsed);

    // The next run's node takes over and counts as at rest, while the timing stays.
    ControllerState::iDie = false;
    Build(glm::vec3(7, 7, 7));
    EXPECT_EQ(CameraShake::_transform, &node->transform());
    EXPECT_GT(CameraShake::_elapsed, elapsed); // the remainder plays on its first frame already
    EXPECT_NEAR(Local().x, kRest.x, 0.5f);
    EXPECT_EQ(Local().y, kRest.y);
    Step(60);
    EXPECT_EQ(Local(), kRest);
}

TEST_F(CameraShakeTest, ShakeFromRestWithoutANodeIsDropped) {
    Build();
    scenes.UnloadAll();
    CameraShake::Shake(2.0f, 1.0f);
    EXPECT_EQ(CameraShake::_time, 0.0f);
    Build();
    Step(5);
    EXPECT_EQ(Local(), kRest);
}

} // namespace
