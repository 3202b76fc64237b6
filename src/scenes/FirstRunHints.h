#pragma once
// The first-run hints of the run scene: a player who has never played learns the four moves
// before the obstacles that need them rather than by dying at each. Four hints, one at a time,
// each with a drawn gesture and a short text: swipe left or right (a wall or lava in the lane),
// swipe up (a low barrier), swipe down (a board to roll under) and run into coins (a coin line
// ahead). A hint shows when its obstacle comes near in the runner's lane and stays until the
// player makes its gesture (or picks up a coin) or the obstacle has gone by; the run itself
// neither slows nor stops.
//
// A hint is done once its gesture has been made, at any time: done hints are kept in the saved
// key "HintsDone" (one bit each) and never show again. A hint that showed but was not done
// shows again next run, at most once per run. The saved bits are read on the first frame of
// each run and written through the current settings store, so a run played over another store
// (a replay's) reads and writes that one.
//
// Drawing only: the overlay's root is tagged "DrawingOnly", it reads the run state and never
// writes it, and it draws no randomness, so a run's state hash is the same with or without it.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/Behaviour.h"
#include "platform/Scene.h"

class Controller;
class Generation;
class itemAbsorb;

namespace engine {
class GameObject;
class UiImage;
class UiRect;
class UiText;
} // namespace engine

namespace scenes {

class FirstRunHints : public engine::Behaviour {
public:
    /// The hints, in the order they are listed (also their bit in the saved key).
    enum class Hint { Lane, Jump, Roll, Coins };
    static constexpr int kHintCount = 4;
    /// The saved key of the done hints.
    static constexpr const char* kSavedKey = "HintsDone";
    /// The bit of `hint` in the saved key.
    static constexpr std::int32_t Bit(Hint hint) { return std::int32_t{1} << static_cast<int>(hint); }
    /// Every hint done.
    static constexpr std::int32_t kAllDone = (std::int32_t{1} << kHintCount) - 1;

    // --- Scene data.
    /// Shown while a hint is up (and the run neither paused nor over, and no pickup pop-up
    /// up): the gesture and the text.
    engine::GameObject* panel = nullptr;
    engine::UiText* caption = nullptr;
    /// The gesture's track (an arrow, or a coin for the coin hint) and the fingertip moving along it.
    engine::UiImage* track = nullptr;
    engine::UiRect* trackRect = nullptr;
    engine::GameObject* finger = nullptr;
    engine::UiRect* fingerRect = nullptr;
    /// Seconds of running ahead within which an obstacle (or a coin) calls its hint; never
    /// fewer than minLookahead units.
    float lookaheadSeconds = 2.5f;
    float minLookahead = 12.0f;

    // --- State, for tests and tools.
    /// The hint up now, if any (also while paused, when it is not drawn).
    std::optional<Hint> showing() const { return showing_; }
    /// The done hints' bits: read at the run's first frame, plus those done since.
    std::int32_t done() const { return done_; }
    /// Whether `hint` has shown in this run.
    bool shownThisRun(Hint hint) const { return shown_[static_cast<std::size_t>(hint)]; }
    /// Where along the track the obstacle of the hint up now ends: the hint goes once the
    /// runner is past it.
    float passZ() const { return passZ_; }

    /// Scene data: the widget fields.
    void CheckSceneData(engine::SceneDataCheck& out) const override;
    void Start() override;
    void Update() override;

private:
    /// The first hazard ahead in the runner's lane: the hint it calls, where it starts and ends.
    struct Ahead {
        Hint hint;
        float start;
        float end;
    };
    std::optional<Ahead> HazardAhead(float runnerZ, int lane) const;
    std::optional<Ahead> CoinsAhead(float runnerZ) const;
    bool Pending(Hint hint) const;
    void MarkDone(Hint hint);
    void Show(Hint hint, float passZ);
    void Hide();
    void Draw(float dt);

    Controller* runner_ = nullptr;
    itemAbsorb* pickups_ = nullptr;
    Generation* trackGen_ = nullptr;
    std::int32_t done_ = 0;
    std::array<bool, kHintCount> shown_{};
    std::optional<Hint> showing_;
    float passZ_ = 0.0f;
    std::uint32_t swipesSeen_ = 0;
    std::int32_t coinsSeen_ = 0;
    bool coinsStarted_ = false;
    float phase_ = 0.0f;
};

/// Builds the hint overlay (its own canvas, over the HUD) in the run scene.
FirstRunHints& BuildFirstRunHints(engine::Scene& scene);

/// Paints the hints' pictures, which are kept for the process, ahead of the first run scene;
/// safe to call from a worker thread while the main thread builds scenes.
void PaintFirstRunHintPictures();

} // namespace scenes
