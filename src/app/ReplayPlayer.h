#pragma once
// Plays a recorded session again over its own services: an in-memory store holding the saved
// values the session began with (the real saved data is never opened, so a replay changes
// nothing in it), the recorded local time, no host activity (its calls into the game come from
// the recording), the recorded frame times, input, presses by name and pauses. After each frame
// the state hash is compared with the recorded one; the first frame that differs is kept.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "app/RunReport.h"
#include "app/RunSampler.h"
#include "replay/Recording.h"

namespace engine {
class AudioBackend;
class Scene;
class SceneManager;
} // namespace engine

namespace app {

class ReplayPlayer {
public:
    using SceneRegistrar = std::function<void(engine::SceneManager&)>;

    /// `audio`, when given, plays the sounds (the window's mixer); otherwise they are recorded
    /// and dropped.
    ReplayPlayer(replay::Recording recording, SceneRegistrar registrar,
                 engine::AudioBackend* audio = nullptr);
    /// Unloads the scene and puts back every service and setting it replaced.
    ~ReplayPlayer();
    ReplayPlayer(const ReplayPlayer&) = delete;
    ReplayPlayer& operator=(const ReplayPlayer&) = delete;

    /// Installs the services, sets the process state as the session began and loads its first
    /// scene. False with `error` set when the scene is not in this build or cannot be built.
    bool Open(std::string& error);
    /// Whether every recorded frame was stepped.
    bool done() const { return frames_ >= total_; }
    /// Frames stepped so far.
    std::int64_t frames() const { return frames_; }
    /// The recorded real length of the next frame.
    float nextFrameSeconds() const;
    /// Steps the next recorded frame and compares its state hash.
    void StepFrame();
    /// Called at the render point of every frame from now on.
    void SetRenderer(std::function<void(engine::Scene&)> render);

    /// The first frame whose state hash differs from the recording's, if any so far.
    std::optional<std::int64_t> firstDifference() const { return firstDifference_; }
    /// The recording played.
    const replay::Recording& recording() const { return rec_; }
    /// The report as of now (state hashes every kStateHashFrames frames).
    RunReport Report() const;
    /// The active scene, or null before Open.
    engine::Scene* scene() const;

private:
    struct Services;
    void OnInput(engine::Scene& scene);
    void CallsOf(replay::Call::Slot slot, engine::Scene& scene);

    replay::Recording rec_;
    SceneRegistrar registrar_;
    engine::AudioBackend* audio_;
    std::unique_ptr<Services> services_;
    std::int64_t total_ = 0;
    std::int64_t frames_ = 0;
    std::size_t run_ = 0;     // frame-length run of the next frame
    std::uint32_t inRun_ = 0; // frames of that run already stepped
    std::size_t nextCall_ = 0;
    std::optional<std::int64_t> firstDifference_;
    std::vector<std::string> sampledHashes_;
    std::map<std::string, int> pickups_;
    RunSampler sampler_;
    int restarts_ = 0;
};

} // namespace app
