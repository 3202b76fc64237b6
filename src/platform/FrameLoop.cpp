#include "platform/FrameLoop.h"

#include <algorithm>

#include "platform/Animation.h"
#include "platform/Behaviour.h"
#include "platform/HostActivity.h"
#include "platform/Input.h"
#include "platform/PhysicsWorld.h"
#include "platform/Scene.h"
#include "platform/SceneManager.h"
#include "platform/Time.h"

namespace engine {

namespace {
// Game time is summed from float frame times; a step due within this margin still runs.
constexpr double kStepEpsilon = 1e-7;
// Weight of the newest frame in the smoothed frame time.
constexpr float kSmoothing = 0.2f;
} // namespace

FrameLoop::FrameLoop(SceneManager& scenes) : scenes_(scenes) {}

void FrameLoop::Step(float realDeltaTime) {
    // 1. Time.
    float unscaled = std::clamp(realDeltaTime, 0.0f, Time::kMaxFrameTime);
    float dt = unscaled * Time::timeScale_;
    ++Time::frameCount_;
    Time::unscaledDeltaTime_ = unscaled;
    Time::deltaTime_ = dt;
    Time::frameDeltaTime_ = dt;
    Time::smoothDeltaTime_ =
        Time::frameCount_ == 1 ? dt : Time::smoothDeltaTime_ + (dt - Time::smoothDeltaTime_) * kSmoothing;
    Time::time_ += dt;

    Scene* scene = scenes_.activeScene();
    if (!scene) {
        scenes_.ApplyPending();
        return;
    }

    // 2. Fixed physics steps.
    physicsAccumulator_ += dt;
    lastPhysicsSteps_ = 0;
    while (physicsAccumulator_ + kStepEpsilon >= Time::kFixedDeltaTime) {
        physicsAccumulator_ -= Time::kFixedDeltaTime;
        PhysicsStep(*scene);
        ++lastPhysicsSteps_;
    }
    if (physicsAccumulator_ < 0.0) physicsAccumulator_ = 0.0;

    // 3. Input.
    if (input_) input_->Poll(Input::state(), Time::frameCount_);
    if (inputHook_) inputHook_(*scene);
    if (HostActivity* host = HostActivity::Current()) host->DeliverCallbacks();

    // Each pass walks the behaviours present when it begins; behaviours added during a pass
    // join from the next pass on (a clone made in a per-frame entry starts next frame).
    const std::vector<Behaviour*>& bs = scene->behaviours();

    // 4. Creation and first frame.
    scene->FlushCreation();
    for (std::size_t i = 0, n = bs.size(); i < n; ++i) {
        Behaviour* b = bs[i];
        if (b && b->awakeCalled_ && !b->startCalled_ && b->isActiveAndEnabled()) {
            b->startCalled_ = true;
            b->Start();
        }
    }

    // 5. Per-frame entries.
    for (std::size_t i = 0, n = bs.size(); i < n; ++i) {
        Behaviour* b = bs[i];
        if (b && b->startCalled_ && b->isActiveAndEnabled()) b->Update();
    }

    // 6. Timed sequences and delayed calls.
    for (std::size_t i = 0, n = bs.size(); i < n; ++i) {
        Behaviour* b = bs[i];
        if (b && b->hasPendingSequences() && b->gameObject().activeInHierarchy())
            b->TickSequences(Time::time_, Time::frameCount_);
    }

    // 7. Animation.
    const std::vector<Animation*>& anims = scene->animations();
    for (std::size_t i = 0, n = anims.size(); i < n; ++i) {
        Animation* a = anims[i];
        if (a && a->isActiveAndEnabled()) a->Sample(dt);
    }

    // 8. Late entries.
    for (std::size_t i = 0, n = bs.size(); i < n; ++i) {
        Behaviour* b = bs[i];
        if (b && b->startCalled_ && b->isActiveAndEnabled()) b->LateUpdate();
    }

    // 9. Render.
    if (render_) render_(*scene);

    // 10. End-of-frame destruction (and of the clones made to prepare memory this frame).
    scene->FlushDestruction();
    Scene::ReleasePreparedMemory();

    // 11. Scene load.
    if (scenes_.ApplyPending()) physicsAccumulator_ = 0.0;
}

void FrameLoop::PhysicsStep(Scene& scene) {
    Time::inPhysicsStep_ = true;
    Time::deltaTime_ = Time::kFixedDeltaTime;
    const std::vector<Behaviour*>& bs = scene.behaviours();
    for (std::size_t i = 0, n = bs.size(); i < n; ++i) {
        Behaviour* b = bs[i];
        if (b && b->startCalled_ && b->isActiveAndEnabled()) b->FixedUpdate();
    }
    scene.physics().DeliverContacts();
    Time::deltaTime_ = Time::frameDeltaTime_;
    Time::inPhysicsStep_ = false;
}

} // namespace engine
