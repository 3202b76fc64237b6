#pragma once
// One frame of the engine, always in this order:
//  1. advance time (real frame time capped at 1/3 s, times the time scale);
//  2. zero or more fixed physics steps of 0.02 game seconds, each running every physics-step
//     entry and then delivering the trigger contacts;
//  3. input for the frame, then the host activity's calls into the game;
//  4. creation entries that are due, then first-frame entries of behaviours not yet started;
//  5. per-frame entries;
//  6. timed sequences and delayed calls;
//  7. animation sampling;
//  8. late entries;
//  9. render;
// 10. end-of-frame destruction;
// 11. a requested scene load.
// Behaviours run in creation order in every pass, so one seed and one input script always give
// the same run.

#include <functional>

namespace engine {

class InputSource;
class Scene;
class SceneManager;

class FrameLoop {
public:
    explicit FrameLoop(SceneManager& scenes);

    /// The input of every frame; none leaves the input state as it is.
    void SetInputSource(InputSource* source) { input_ = source; }
    /// Called at the render point with the active scene.
    void SetRenderer(std::function<void(Scene&)> render) { render_ = std::move(render); }
    /// Called once per frame right after the input poll (the autoplay bot steers from here).
    void SetInputHook(std::function<void(Scene&)> hook) { inputHook_ = std::move(hook); }

    /// Steps one frame that took `realDeltaTime` seconds of real time.
    void Step(float realDeltaTime);

    /// Physics steps run in the last frame.
    int lastPhysicsSteps() const { return lastPhysicsSteps_; }

private:
    void PhysicsStep(Scene& scene);

    SceneManager& scenes_;
    InputSource* input_ = nullptr;
    std::function<void(Scene&)> render_;
    std::function<void(Scene&)> inputHook_;
    double physicsAccumulator_ = 0.0;
    int lastPhysicsSteps_ = 0;
};

} // namespace engine
