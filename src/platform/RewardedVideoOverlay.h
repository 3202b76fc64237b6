#pragma once
// The stand-in video on the screen: a canvas above every other, a full-screen panel that blocks
// the pointer, a countdown label and a skip button. It reports Finished when the countdown has
// run out, Skipped when the button was pressed (or the overlay goes with its scene before the
// end), and destroys itself after reporting.

#include <functional>

#include "platform/Behaviour.h"
#include "platform/RewardedVideo.h"

namespace engine {

class UiText;

class RewardedVideoOverlay : public Behaviour {
public:
    /// Builds the overlay in `scene`; `done` is called once with the outcome.
    static RewardedVideoOverlay& Create(Scene& scene, float seconds, RewardedVideo::Callback done);

    /// Seconds of countdown left.
    float remaining = 0.0f;
    /// The countdown label.
    UiText* label = nullptr;

    /// Ends the video as skipped (the skip button's operation).
    void Skip();

    void Update() override;
    void OnDestroy() override;

private:
    void Report(ShowResult result);
    void ShowRemaining();

    RewardedVideo::Callback done_;
};

} // namespace engine
