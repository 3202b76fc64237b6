#pragma once
// Records a session as it is played, from its first frame: what replay::Recording holds. The
// frame loop's input hook hands it each frame's input before anything reads it, the callers
// hand it the presses by name and the host's calls they make, and the end of each frame the
// frame's length. At the first frame of each game over, and when the session ends, the
// recording so far goes to the data directory as the last run (kLastRunFile), replacing the
// one before. A game over's copy is written by a thread of its own, so that the frame does not
// wait for the disk (a durable write can take tens of milliseconds on a phone's storage); the
// session's end, and watching the last run, wait for it and write in line.

#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/UiPressScript.h"
#include "replay/Recording.h"

namespace engine {
struct InputState;
class Scene;
class SceneManager;
} // namespace engine

namespace app {

/// The last run's replay in the data directory.
inline constexpr const char* kLastRunFile = "last-run.replay";

class ReplayRecorder {
public:
    /// What a session is played with, beside its input.
    struct Setup {
        std::string scene;                                ///< the scene the session begins in
        int fps = 60;                                     ///< nominal frame rate
        std::string videoMode = "ready";                  ///< how the rewarded-video stand-in answers
        std::vector<engine::UiPressScript::Press> script; ///< --press presses
        std::filesystem::path dataDir;                    ///< where the last run goes; empty: nowhere
        bool autoplay = false;                            ///< the autoplay bot plays
    };

    ReplayRecorder() = default;
    /// Waits for a game over's write still going.
    ~ReplayRecorder();
    ReplayRecorder(const ReplayRecorder&) = delete;
    ReplayRecorder& operator=(const ReplayRecorder&) = delete;

    /// Starts the recording: takes the start value that gives the random source's present state, the clock's
    /// local time and every saved key of the registry from the current settings store. Call it
    /// after the process state is set and before the first frame.
    void Begin(Setup setup, const engine::SceneManager& scenes);
    /// The input of frame `frame` as the source left it (before the UI reads it).
    void OnInput(const engine::InputState& state, std::int64_t frame);
    /// A button pressed by name, a host's call or a pause, in the current frame.
    void OnCall(replay::Call::Slot slot, std::string name);
    /// Names the scene the session began in, when it is known only once it is built.
    void SetStartScene(std::string name) { rec_.scene = std::move(name); }
    /// The bot's swipes so far, for the recording's report.
    void SetSwipes(int swipes) { rec_.swipes = swipes; }
    /// After each frame: the real frame time it was stepped with and the scene now active.
    /// Starts writing the last run, behind the frame, at the first frame of a game over; logs
    /// the failure of the write before, if there was one.
    void OnFrameEnd(float seconds, engine::Scene* scene);
    /// Writes the recording to the last-run file once a game over's write has ended; false with
    /// `error` set when it cannot (or when that write failed and was not logged yet). Nothing is
    /// written (and true comes back) before the first frame or without a directory.
    bool Save(std::string& error);

    /// The recording so far.
    const replay::Recording& recording() const { return rec_; }
    /// Whether Begin ran.
    bool started() const { return started_; }

    /// Frames of room made ahead for the frame lengths and state hashes (20 minutes at 60 fps).
    static constexpr std::size_t kFramesAhead = 60 * 60 * 20;
    /// Input frames of room made ahead, each with room for a few touches and keys (some 8
    /// minutes of the bot's swipes).
    static constexpr std::size_t kInputsAhead = 2048;

private:
    /// Makes room for kFramesAhead more frames and kInputsAhead more input frames when less than
    /// half of it is left. Runs at Begin() and whenever a scene is switched to, so that the
    /// frames in between add to the recording without allocating; a session that outruns the
    /// room grows its lists as it goes (an allocation now and then) until the next switch.
    void MakeRoom();
    /// Encodes the recording and writes it on a thread of its own.
    void SaveBehind();
    /// Waits for the write SaveBehind started; false with `error` set when it failed.
    bool FinishWrite(std::string& error);

    replay::Recording rec_;
    replay::InputFrame last_;
    replay::InputFrame next_; // this frame's input, captured in place
    // Input frames made ahead with room for touches and keys, taken for the input frames that
    // list some.
    std::vector<replay::InputFrame> spare_;
    std::filesystem::path dataDir_;
    const engine::SceneManager* scenes_ = nullptr;
    std::uint64_t activations_ = 0;
    std::int64_t pendingStart_ = 0; // first frame of a run scene shown after the last frame
    bool started_ = false;
    bool wasGameOver_ = false;
    // A game over's write: the bytes and the error are the writer's until it is joined.
    std::thread writer_;
    std::string written_;
    std::string writeError_;
};

} // namespace app
