/*
 * Plays a video by putting a countdown overlay into the active scene. Show sets showing_ and the
 * overlay's callback clears it, so IsReady refuses a second video in between.
 */
#include "platform/RewardedVideoStandIn.h"

#include "platform/Log.h"
#include "platform/RewardedVideoOverlay.h"
#include "platform/SceneManager.h"

namespace engine {

void RewardedVideoStandIn::Initialize(std::string_view gameId) {
    gameId_ = std::string(gameId);
    initialized_ = true;
    // The shop stays silent when a video is not ready, so say once why its button does nothing.
    if (mode == Mode::NotReady)
        Log::Info(
            "rewarded video: no video service is ready; rewarded videos are not shown and the game goes on");
}

bool RewardedVideoStandIn::IsReady(std::string_view placement) const {
    return initialized_ && mode != Mode::NotReady && !placement.empty() && !showing_;
}

void RewardedVideoStandIn::Show(std::string_view placement, Callback callback) {
    Scene* scene = nullptr;
    // Fail mode passes IsReady but leaves scene null here, so it ends in the same Failed branch as
    // a missing scene.
    if (IsReady(placement) && mode == Mode::Ready) scene = SceneManager::Current().activeScene();
    if (!scene) {
        if (callback) callback(ShowResult::Failed);
        return;
    }
    showing_ = true;
    RewardedVideoOverlay::Create(*scene, videoSeconds, [this, cb = std::move(callback)](ShowResult r) {
        // Cleared before the caller's callback, so that callback can already show the next video.
        showing_ = false;
        if (cb) cb(r);
    });
}

// Compares the whole text, case included: "Ready" gives nullopt.
std::optional<RewardedVideoStandIn::Mode> RewardedVideoStandIn::ParseMode(std::string_view text) {
    if (text == "ready") return Mode::Ready;
    if (text == "not-ready") return Mode::NotReady;
    if (text == "fail") return Mode::Fail;
    return std::nullopt;
}

} // namespace engine
