#pragma once
// Game time as the frame loop advances it. Behaviours read it; only the frame loop writes it,
// except the settings a game may change (time scale, target frame rate, vertical sync).

#include <cstdint>

namespace engine {

class Time {
public:
    /// Longest real frame time the loop accepts, in seconds: longer frames are cut to this.
    static constexpr float kMaxFrameTime = 1.0f / 3.0f;
    /// Game seconds of one fixed physics step.
    static constexpr float kFixedDeltaTime = 0.02f;
    /// Slack for comparing game times with a due time: game time is a sum of float frame
    /// times, and 50 frames of 0.02 s must reach a time one second later on the 50th frame.
    static constexpr double kEpsilon = 1e-6;

    /// Game seconds of the current frame: real frame time (capped) times the time scale.
    static float deltaTime() { return deltaTime_; }
    /// An exponentially smoothed deltaTime.
    static float smoothDeltaTime() { return smoothDeltaTime_; }
    /// Real seconds of the current frame, capped, not scaled.
    static float unscaledDeltaTime() { return unscaledDeltaTime_; }
    /// Game seconds since the frame loop started.
    static double time() { return time_; }
    /// Frames stepped since the frame loop started.
    static std::int64_t frameCount() { return frameCount_; }
    /// True while the physics-step entries run (deltaTime then reads the fixed step).
    static bool inPhysicsStep() { return inPhysicsStep_; }

    static float timeScale() { return timeScale_; }
    /// Scales game time; 0 stops it (timed sequences, physics and movement stand still).
    static void SetTimeScale(float scale) { timeScale_ = scale < 0.0f ? 0.0f : scale; }

    /// Frames per second the presenter aims for without vertical sync; -1 (or 0) means its
    /// default, 60 frames per second.
    static int targetFrameRate() { return targetFrameRate_; }
    static void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }
    /// 0 = no vertical sync, 1 = every vertical blank.
    static int vSyncCount() { return vSyncCount_; }
    static void SetVSyncCount(int count) { vSyncCount_ = count; }

    /// Back to the state of a fresh process (tests, and a new headless run).
    static void Reset();

private:
    friend class FrameLoop;
    static inline float deltaTime_ = 0.0f;
    static inline float smoothDeltaTime_ = 0.0f;
    static inline float unscaledDeltaTime_ = 0.0f;
    static inline double time_ = 0.0;
    static inline std::int64_t frameCount_ = 0;
    static inline bool inPhysicsStep_ = false;
    static inline float timeScale_ = 1.0f;
    static inline int targetFrameRate_ = -1;
    static inline int vSyncCount_ = 1;
    static inline float frameDeltaTime_ = 0.0f; // deltaTime of the frame, kept while physics runs
};

} // namespace engine
