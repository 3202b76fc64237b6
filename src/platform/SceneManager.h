#pragma once
// The scene registry: scenes by build index and name, each made by a list of build steps.
// Loads replace the active scene at the end of the frame that asked for them. An asynchronous
// load runs a fixed number of build steps per frame (one unless set) into a staged scene, with
// a done flag and progress, while the current scene goes on running; the switch happens when
// the last step is done.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Scene;

/// Progress of an asynchronous load.
struct AsyncOperation {
    /// Share of the build steps done, 0 to 1.
    float progress = 0.0f;
    /// The new scene has replaced the old one.
    bool isDone = false;
};

class SceneManager {
public:
    using BuildStep = std::function<void(Scene&)>;
    /// Makes the build steps of one load. Called afresh for every load, so that steps which
    /// hand state on to later steps never carry it from one load into the next.
    using StepsFactory = std::function<std::vector<BuildStep>()>;

    SceneManager();
    ~SceneManager();
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    /// The manager of the running program (game code asks it for loads).
    static SceneManager& Current();

    /// Registers scene `index` under `name`, made by the steps `makeSteps` returns, in order.
    void Register(int index, std::string name, StepsFactory makeSteps);
    /// Registers scene `index` under `name`, made by `steps` in order. The steps are shared by
    /// every load, so they must keep no state of their own.
    void Register(int index, std::string name, std::vector<BuildStep> steps);
    /// Number of registered scenes.
    int sceneCount() const { return static_cast<int>(entries_.size()); }
    /// Index of a scene name, or -1.
    int IndexOf(std::string_view name) const;

    Scene* activeScene() const { return active_.get(); }
    /// Scenes made active so far; tells a reload of the same scene from the scene before it.
    std::uint64_t activations() const { return activations_; }

    /// Loads scene `index` at the end of this frame (all its steps at once). Returns false and
    /// logs an error for an unknown index.
    bool LoadScene(int index);
    /// Starts building scene `name`, stepsPerFrame() steps each frame; nullptr and an error line
    /// when unknown.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);

    /// How many build steps of an asynchronous load run at each end of frame (1 unless set; at
    /// least 1). A fixed count, not a time budget, so that a load takes the same frames on
    /// every machine and a run replayed from its inputs switches scenes at the same frame.
    void SetStepsPerFrame(std::size_t steps) { stepsPerFrame_ = steps > 0 ? steps : 1; }
    std::size_t stepsPerFrame() const { return stepsPerFrame_; }

    /// The frame loop's end-of-frame point: runs the next asynchronous build step or a
    /// requested load. Returns true when the active scene was replaced.
    bool ApplyPending();
    /// Loads `index` now (program start and tests).
    void LoadNow(int index);
    /// Destroys the active scene (program end).
    void UnloadAll();

private:
    struct Entry {
        int index;
        std::string name;
        StepsFactory makeSteps;
    };
    const Entry* Find(int index) const;
    void Switch(std::unique_ptr<Scene> next);

    std::vector<Entry> entries_;
    std::unique_ptr<Scene> active_;
    std::uint64_t activations_ = 0;
    int requested_ = -1;
    // The asynchronous load in progress.
    std::unique_ptr<Scene> staged_;
    std::vector<BuildStep> stagedSteps_;
    std::size_t stagedStep_ = 0;
    std::size_t stepsPerFrame_ = 1;
    std::shared_ptr<AsyncOperation> stagedOp_;
};

/// Quitting the application: the program's loop ends after the current frame.
class Application {
public:
    static void Quit() { quitRequested_ = true; }
    static bool quitRequested() { return quitRequested_; }
    static void ResetQuit() { quitRequested_ = false; }

private:
    static inline bool quitRequested_ = false;
};

} // namespace engine
