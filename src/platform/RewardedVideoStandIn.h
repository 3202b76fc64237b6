#pragma once
// The desktop's rewarded-video service: "shows" a video as a full-screen countdown overlay with a
// skip button in the active scene (see RewardedVideoOverlay). The countdown runs in frames of
// unscaled time, so headless runs and tests step it like the rest of the game; the skip button's
// operation is "SkipVideo", so UiSystem::PressByName can press it. A mode makes every placement
// report not ready, or every show fail.

#include <optional>
#include <string>
#include <string_view>

#include "platform/RewardedVideo.h"

namespace engine {

class RewardedVideoStandIn : public RewardedVideo {
public:
    /// How the stand-in answers.
    enum class Mode {
        Ready,    ///< ready once initialised; shows the countdown
        NotReady, ///< no placement is ever ready
        Fail,     ///< ready, but every show ends with Failed at once
    };

    /// Starts the service; in NotReady mode it logs once that no video will be shown.
    void Initialize(std::string_view gameId) override;
    bool IsReady(std::string_view placement) const override;
    /// Shows the countdown overlay in the active scene; Failed at once when not ready, in Fail
    /// mode, when a video is already showing or when no scene is active.
    void Show(std::string_view placement, Callback callback) override;

    /// The mode; Ready by default.
    Mode mode = Mode::Ready;
    /// Length of the countdown, seconds.
    float videoSeconds = 5.0f;

    /// The game id given to Initialize; empty before.
    const std::string& gameId() const { return gameId_; }
    /// Whether an overlay is on the screen now.
    bool showing() const { return showing_; }

    /// "ready", "not-ready" or "fail"; nullopt for anything else.
    static std::optional<Mode> ParseMode(std::string_view text);

private:
    std::string gameId_;
    bool initialized_ = false;
    bool showing_ = false;
};

} // namespace engine
