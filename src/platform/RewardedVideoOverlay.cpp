/*
 * Builds the countdown out of ordinary scene objects and turns its end into one call of the stored
 * callback. Update, Skip and OnDestroy can each bring that call about. A non-empty done_ means the
 * outcome is still owed; whichever path comes first empties it, and the others then do nothing.
 */
#include "platform/RewardedVideoOverlay.h"

#include <cmath>
#include <string>

#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "platform/UiButton.h"
#include "platform/UiCanvas.h"
#include "platform/UiPanel.h"
#include "platform/UiRect.h"
#include "platform/UiText.h"

namespace engine {

namespace {
// Above every canvas the game's scenes make.
constexpr int kOverlayOrder = 10000;
} // namespace

RewardedVideoOverlay& RewardedVideoOverlay::Create(Scene& scene, float seconds,
                                                   RewardedVideo::Callback done) {
    GameObject& root = scene.CreateObject("RewardedVideoOverlay");
    root.AddComponent<UiCanvas>(kOverlayOrder);
    UiRectDef full;
    full.stretch = true;
    root.AddComponent<UiRect>(full);
    root.AddComponent<UiPanel>(glm::vec4(0.0f, 0.0f, 0.0f, 0.92f)).blocksPointer = true;

    GameObject& title = scene.CreateObject("Title", &root.transform());
    title.AddComponent<UiRect>(
        UiRectDef{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 200.0f}, {900.0f, 120.0f}, false});
    title.AddComponent<UiText>("Advert", 80);

    GameObject& count = scene.CreateObject("Countdown", &root.transform());
    count.AddComponent<UiRect>(UiRectDef{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {900.0f, 200.0f}, false});
    UiText& label = count.AddComponent<UiText>("", 160);

    RewardedVideoOverlay& overlay = root.AddComponent<RewardedVideoOverlay>();
    overlay.remaining = seconds;
    overlay.label = &label;
    overlay.done_ = std::move(done);
    // Fills the label now, since it was created with empty text and Update has not run yet.
    overlay.ShowRemaining();

    GameObject& skip = scene.CreateObject("SkipVideo", &root.transform());
    skip.AddComponent<UiRect>(
        UiRectDef{{1.0f, 1.0f}, {1.0f, 1.0f}, {-40.0f, -60.0f}, {260.0f, 120.0f}, false});
    skip.AddComponent<UiPanel>(glm::vec4(0.3f, 0.3f, 0.3f, 1.0f));
    skip.AddComponent<UiText>("Skip", 56);
    RewardedVideoOverlay* self = &overlay;
    skip.AddComponent<UiButton>("SkipVideo", [self] { self->Skip(); });
    return overlay;
}

void RewardedVideoOverlay::ShowRemaining() {
    // Rounds up, so 4.2 seconds left reads 5 and 0 appears only when the time is used up. The
    // clamp keeps a long last frame from showing a negative number.
    if (label) label->text = std::to_string(static_cast<int>(std::ceil(remaining > 0.0f ? remaining : 0.0f)));
}

void RewardedVideoOverlay::Update() {
    if (!done_) return;
    // Unscaled: a paused game still lets the video run to its end.
    remaining -= Time::unscaledDeltaTime();
    ShowRemaining();
    if (remaining <= 0.0f) Report(ShowResult::Finished);
}

void RewardedVideoOverlay::Skip() {
    Report(ShowResult::Skipped);
}

// Leaves label alone: Scene::DestroyNow removes the children before this entry runs, so the text
// may already be gone.
void RewardedVideoOverlay::OnDestroy() {
    // The object goes (with its scene, say) before the end: the video was not watched to the end.
    if (!done_) return;
    RewardedVideo::Callback done = std::move(done_);
    done_ = nullptr;
    done(ShowResult::Skipped);
}

void RewardedVideoOverlay::Report(ShowResult result) {
    if (!done_) return;
    RewardedVideo::Callback done = std::move(done_);
    // Emptied before Destroy and the callback: the later OnDestroy then finds nothing owed and
    // does not report Skipped as well.
    done_ = nullptr;
    // Destroy only queues the object for the end of the frame, so it still exists while the
    // callback runs.
    gameObject().scene().Destroy(gameObject());
    done(result);
}

} // namespace engine
