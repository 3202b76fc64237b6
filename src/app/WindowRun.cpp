#include "app/WindowRun.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

#include "app/AutoplayBot.h"
#include "app/HostCallbacks.h"
#include "app/Options.h"
#include "app/SavedData.h"
#include "app/Timing.h"
#include "flow/GameControll.h"
#include "platform/Audio.h"
#include "platform/FrameLoop.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/RewardedVideoStandIn.h"
#include "platform/Scene.h"
#include "platform/SceneManager.h"
#include "platform/ServiceScope.h"
#include "platform/Time.h"
#include "platform/UiPressScript.h"
#include "platform/UiSystem.h"
#include "platform/sdl/MixerAudio.h"
#include "platform/sdl/SdlInput.h"
#include "platform/sdl/Window.h"
#ifdef __ANDROID__
#include "platform/sdl/AndroidHost.h"
#endif
#include "render/Renderer.h"
#include "state/ControllerState.h"
#include "state/GameControllState.h"

namespace app {

namespace {
// With the bot playing, the pointer is the bot's scripted one; SDL still delivers the window's
// events (closing, focus, resizes), the screen size and the keys.
class BotInput : public engine::InputSource {
public:
    explicit BotInput(engine::sdl::SdlInput& window) : window_(window) {}
    engine::ScriptedInput& script() { return script_; }
    void Poll(engine::InputState& state, std::int64_t frame) override {
        window_.Poll(windowState_, frame);
        script_.Poll(state, frame);
        state.screenWidth = windowState_.screenWidth;
        state.screenHeight = windowState_.screenHeight;
        state.keysHeld = windowState_.keysHeld;
    }

private:
    engine::sdl::SdlInput& window_;
    engine::InputState windowState_;
    engine::ScriptedInput script_;
};
} // namespace

WindowResult RunWindow(const Options& options, const std::function<void(engine::SceneManager&)>& registrar,
                       std::string& why, Timing* timing) {
    engine::sdl::WindowOptions windowOptions;
    windowOptions.width = options.windowWidth;
    windowOptions.height = options.windowHeight;
    windowOptions.fullscreen = options.fullscreen;
    auto window = engine::sdl::Window::Create(windowOptions, &why);
    if (!window) return WindowResult::NoDisplay;

    // Saved data: the same store and device identity as headless runs and `blockrun prefs`. The
    // window plays on in memory even when the directory named with --data-dir is unusable.
    const SavedDataResult saved = OpenSavedData(options.dataDir, NamedDataDir::MayFallBack);

    // Each service's scope puts back what it replaced however this function returns.
    engine::sdl::MixerAudio audio;
    std::optional<engine::ServiceScope<engine::AudioBackend>> audioScope;
    if (audio.Open()) audioScope.emplace(audio);
    engine::RewardedVideoStandIn video;
    const engine::ServiceScope<engine::RewardedVideo> videoScope(video);
#ifdef __ANDROID__
    // The Java activity SDL runs in is the host; its calls into the game come through the frame.
    std::string hostWhy;
    const std::unique_ptr<engine::JniHostActivity> host = engine::sdl::AndroidHost::Open(hostWhy);
    std::optional<engine::ServiceScope<engine::HostActivity>> hostScope;
    if (host) {
        hostScope.emplace(*host);
    } else {
        engine::Log::Info("no host activity (" + hostWhy +
                          "): adverts and host pages are skipped; the game goes on");
    }
#else
    engine::Log::Info("no host activity: adverts and host pages are skipped; the game goes on");
#endif

    render::Renderer renderer;
    window->MakeCurrent();
    if (!renderer.Init(&why)) return WindowResult::Failed;

    engine::sdl::SdlInput input(window->handle());
    BotInput botInput(input);
    std::unique_ptr<AutoplayBot> bot;
    if (options.autoplay) bot = std::make_unique<AutoplayBot>(botInput.script());
    engine::UiPressScript presses;
    for (const auto& p : options.presses)
        presses.Add(p);
    engine::UiSystem ui;
    {
        engine::SceneManager scenes;
        engine::FrameLoop loop(scenes);
        registrar(scenes);
#ifdef __ANDROID__
        if (host) {
            host->handler = [&scenes](const engine::JniHostActivity::Callback& c) {
                HostCallbacks::Deliver(scenes.activeScene(), c.method);
            };
        }
#endif
        loop.SetInputSource(bot ? static_cast<engine::InputSource*>(&botInput) : &input);
        loop.SetInputHook([&](engine::Scene& scene) {
            engine::InputState& state = engine::Input::state();
            ui.ProcessPointer(scene, state);
            const std::int64_t frame = engine::Time::frameCount();
            presses.Apply(scene, frame);
            if (bot) bot->Look(scene, frame, state.screenWidth, state.screenHeight);
        });
        // The scene a frame drew, for the timing: a load replaces the active scene after the
        // render point, so the active scene at present time may already be the next one.
        std::string drawn;
        // Each scene says in the log when it first shows, a reload of the same scene too, so
        // that the log tells where the player went.
        std::uint64_t shownActivation = 0;
        loop.SetRenderer([&](engine::Scene& scene) {
            const glm::ivec2 size = window->drawableSize();
            renderer.Render(scene, {0, size.x, size.y});
            drawn = scene.name();
            if (scenes.activations() != shownActivation) {
                shownActivation = scenes.activations();
                engine::Log::Info("showing scene " + scene.name());
            }
        });
        scenes.LoadNow(0);

        using Clock = std::chrono::steady_clock;
        const Clock::time_point start = Clock::now();
        const std::optional<Clock::duration> runFor =
            options.seconds ? std::optional<Clock::duration>(std::chrono::duration_cast<Clock::duration>(
                                  std::chrono::duration<double>(*options.seconds)))
                            : std::nullopt;
        std::int64_t shown = 0;
        Clock::time_point last = start;
        while (!input.quitRequested() && !engine::Application::quitRequested()) {
            if (options.frames && shown >= *options.frames) break;
            if (runFor && Clock::now() - start >= *runFor) break;
            const Clock::time_point now = Clock::now();
            drawn.clear();
            loop.Step(std::chrono::duration<float>(now - last).count());
            last = now;
            // A phone pauses a run that goes to the background; the window does the same
            // (not while the bot plays: nobody is there to come back).
            if (input.TakeFocusLost() && !bot && !GameControllState::pause && !ControllerState::iDie) {
                if (engine::Scene* scene = scenes.activeScene()) {
                    if (GameControll* run = scene->FindObjectOfType<GameControll>()) run->isPause();
                }
            }
            window->Present();
            ++shown;
            if (timing && !drawn.empty()) {
                const engine::Scene* active = scenes.activeScene();
                timing->FrameShown(drawn, active && Timing::PlayPressed(*active));
            }
        }
        scenes.UnloadAll();
#ifdef __ANDROID__
        if (host) host->handler = nullptr; // it holds the scenes, which go now
#endif
    }
    return WindowResult::Played;
}

} // namespace app
