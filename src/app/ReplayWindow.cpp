#include "app/ReplayWindow.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "app/ReplayPlayer.h"
#include "content/GameStrings.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/SceneManager.h"
#include "platform/sdl/SdlInput.h"
#include "platform/sdl/Window.h"
#include "render/Renderer.h"
#include "scenes/UiKit.h"
#include "state/Common.h"

namespace app {

namespace {
// Frames stepped unseen between two looks at the window's events, so that it stays responsive
// (and can be closed) through a long session before the last run.
constexpr int kUnseenFramesPerPoll = 120;

// The user's wish to leave, told on the release of a tap or of the back key, so that the press
// that leaves never reaches what comes after.
class LeaveWatch {
public:
    explicit LeaveWatch(engine::sdl::SdlInput& input) : input_(input) {}
    /// Polls the window's events; true once a tap or the back key was let go.
    bool Poll() {
        input_.Poll(state_, ++frame_);
        const bool back = std::find(state_.keysHeld.begin(), state_.keysHeld.end(),
                                    engine::KeyCode::Escape) != state_.keysHeld.end();
        const bool left = (backHeld_ && !back) || (state_.pointerReleased && !state_.pointerFromKey);
        backHeld_ = back;
        return left;
    }
    bool closed() const { return input_.quitRequested(); }

private:
    engine::sdl::SdlInput& input_;
    engine::InputState state_;
    std::int64_t frame_ = 0;
    bool backHeld_ = false;
};
// Tells the watcher that this is a replay and how to leave it: a badge on the scene's canvas,
// at the bottom, under the game-over card. It only draws (tagged so the run's state hash leaves it
// out), and it is put back whenever the replay loads a scene, a restart included.
void ShowReplayBadge(engine::Scene& scene) {
    constexpr const char* kName = "ReplayBadge";
    if (scene.FindByName(kName)) return;
    engine::GameObject* canvas = scene.FindByName("Canvas");
    if (!canvas) return;
    engine::GameObject& badge = scenes::Panel(scene, kName, &canvas->transform(),
                                              scenes::At({0.5f, 0.0f}, {0, 110}, {760, 90}, {0.5f, 0.0f}),
                                              glm::vec4(0.05f, 0.1f, 0.25f, 0.8f), false);
    badge.SetTag(tags::kDrawingOnly);
    engine::UiText& text =
        scenes::Label(scene, "ReplayBadgeText", &badge.transform(), scenes::Stretch(),
                      std::string(content::GameStrings::Get(content::Text::ReplayBadge)), 44);
    text.outlineWidth = 2.0f;
}
} // namespace

ReplayWindowEnd PlayReplayInWindow(replay::Recording recording,
                                   const std::function<void(engine::SceneManager&)>& registrar,
                                   engine::sdl::Window& window, render::Renderer& renderer,
                                   engine::sdl::SdlInput& input, engine::AudioBackend* audio,
                                   std::string& why) {
    const std::int64_t firstShown = recording.runStartFrame;
    ReplayPlayer player(std::move(recording), registrar, audio);
    if (!player.Open(why)) return ReplayWindowEnd::Failed;
    engine::Log::Info("watching the last run: tap or press back to leave");
    LeaveWatch leave(input);
    auto render = [&](engine::Scene& scene) {
        ShowReplayBadge(scene);
        const glm::ivec2 size = window.drawableSize();
        renderer.Render(scene, {0, size.x, size.y});
    };

    using Clock = std::chrono::steady_clock;
    Clock::time_point due = Clock::now();
    while (!player.done()) {
        const bool shown = player.frames() + 1 >= firstShown;
        if (!shown) {
            player.StepFrame();
            if (player.frames() % kUnseenFramesPerPoll == 0) {
                if (leave.Poll()) return ReplayWindowEnd::Left;
                if (leave.closed()) return ReplayWindowEnd::Closed;
            }
            due = Clock::now();
            continue;
        }
        if (player.frames() + 1 == firstShown) player.SetRenderer(render);
        // Each frame is shown for as long as it lasted when it was played.
        due += std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<float>(player.nextFrameSeconds()));
        player.StepFrame();
        window.Present();
        if (leave.Poll()) return ReplayWindowEnd::Left;
        if (leave.closed()) return ReplayWindowEnd::Closed;
        std::this_thread::sleep_until(due);
    }
    // The end of the run stays on screen until the user leaves.
    for (;;) {
        if (engine::Scene* scene = player.scene()) render(*scene);
        window.Present();
        if (leave.Poll()) return ReplayWindowEnd::Left;
        if (leave.closed()) return ReplayWindowEnd::Closed;
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
}

} // namespace app
