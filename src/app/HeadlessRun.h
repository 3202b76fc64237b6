#pragma once
// A headless run: one scene stepped with a fixed frame time as fast as the machine allows, with
// scripted pointer input, button presses by name and the autoplay bot, over the saved data of a
// data directory, with the recording audio backend. Tests drive it directly; the program's
// `--headless` mode is RunHeadless.

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "app/Options.h"
#include "app/RunReport.h"
#include "app/RunSampler.h"
#include "platform/ObjectId.h"

namespace engine {
class Scene;
class SceneManager;
} // namespace engine

namespace replay {
struct Recording;
} // namespace replay

namespace app {

class AutoplayBot;

class HeadlessRun {
public:
    /// Registers the scenes the run may load (the game's RegisterScenes, or a test's own).
    using SceneRegistrar = std::function<void(engine::SceneManager&)>;

    HeadlessRun(Options options, SceneRegistrar registrar);
    /// Unloads the scene and puts back the process-wide services it replaced.
    ~HeadlessRun();
    HeadlessRun(const HeadlessRun&) = delete;
    HeadlessRun& operator=(const HeadlessRun&) = delete;

    /// Outcome of Open: 0 ready, 2 a bad request (input script, scene name), 1 anything else.
    struct OpenResult {
        int status = 0;
        std::string error;
        bool ok() const { return status == 0; }
    };

    /// Reads the input script, opens the saved data, installs the device id, the store and the
    /// recording audio backend, resets the run state and loads the scene. Saved data may be
    /// changed between Open and the first frame (the scene reads it on its first frame).
    OpenResult Open();
    /// Called after each stepped frame with its number (from 1) and the active scene.
    using FrameObserver = std::function<void(std::int64_t frame, engine::Scene& scene)>;
    void SetFrameObserver(FrameObserver observer) { observer_ = std::move(observer); }
    /// Steps one frame.
    void StepFrame();
    /// Steps the remaining frames of the run (stops early when the program is asked to quit)
    /// and returns the report.
    RunReport Run();
    /// The report as of now.
    RunReport Report() const;

    /// The active scene, or null before Open.
    engine::Scene* scene() const;
    /// Frames stepped so far.
    std::int64_t frames() const { return frames_; }
    /// The session recorded so far (after Open; null before).
    const replay::Recording* recording() const;
    /// The autoplay bot, or null when the run has none (or before Open).
    const AutoplayBot* bot() const;
    /// Physics steps run in the last frame.
    int lastPhysicsSteps() const;
    /// Runs restarted after a game over (soak runs only).
    int restarts() const { return restarts_; }
    /// Presses of --press that found no pressable button when due.
    int missedPresses() const { return missedPresses_; }
    /// The first press of --press still waiting for its button (NAME@FRAME+) at the end, or null.
    const engine::UiPressScript::Press* waitingPress() const;
    const Options& options() const { return options_; }
    /// Where the saved data lives (after a successful Open).
    const std::filesystem::path& dataDir() const { return dataDir_; }

private:
    struct Services;
    void OnInput(engine::Scene& scene);
    void RestartAfterGameOver(engine::Scene& scene);

    Options options_;
    SceneRegistrar registrar_;
    FrameObserver observer_;
    std::unique_ptr<Services> services_;
    std::filesystem::path dataDir_;
    std::int64_t frames_ = 0;
    int missedPresses_ = 0;
    int gameOverFrames_ = 0; // frames the game-over panel has shown (soak)
    int restarts_ = 0;
    RunSampler sampler_; // what the end-of-frame samples saw
    std::map<std::string, int> pickups_;
    // The character that was given its pickup counter, and in which scene activation.
    engine::ObjectId counted_;
    std::uint64_t countedActivation_ = 0;
};

/// The program's headless mode: runs `options`, prints a one-line summary to `out`, writes the
/// report when asked. Returns the exit status (0, 1 when the run or the report failed, 2 for a
/// bad request).
int RunHeadless(const Options& options, const HeadlessRun::SceneRegistrar& registrar, std::ostream& out,
                std::ostream& err,
                const HeadlessRun::FrameObserver& observer = {});

} // namespace app
