#include "app/WindowRun.h"

#include <chrono>
#include <cstdint>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include "app/AutoplayBot.h"
#include "app/HostCallbacks.h"
#include "app/Options.h"
#include "app/ReplayFile.h"
#include "app/ReplayRecorder.h"
#include "app/ReplaySeed.h"
#include "app/ReplayWindow.h"
#include "app/ResidentMemory.h"
#include "app/SavedData.h"
#include "app/Timing.h"
#include "flow/GameControll.h"
#include "platform/Audio.h"
#include "platform/FrameLoop.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/RewardedVideoStandIn.h"
#include "platform/Scene.h"
#include "platform/SceneManager.h"
#include "platform/ServiceScope.h"
#include "platform/Time.h"
#include "platform/UiPressScript.h"
#include "platform/UiSystem.h"
#include "platform/WarmupWorker.h"
#include "platform/sdl/MixerAudio.h"
#include "platform/sdl/SdlInput.h"
#include "platform/sdl/Window.h"
#ifdef __ANDROID__
#include "platform/sdl/AndroidHost.h"
#endif
#include "render/Renderer.h"
#include "render/TextCache.h"
#include "state/ControllerState.h"
#include "state/GameControllState.h"
#include "state/RunState.h"

namespace app {

namespace {
// Every this many shown frames (10 s at 60 fps) the heap's free pages go back to the kernel:
// the renderer and the GL driver make and free buffers of changing sizes every few frames,
// and the holes they leave below blocks still in use would otherwise stay resident.
constexpr std::int64_t kReturnHeapEveryFrames = 600;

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
// Plays the last run in the window. False, and the game goes on as it was, when there is none
// to play; true when the game's scene was put away for it (the caller starts the menu again).
bool WatchLastRun(ReplayRecorder& recorder, const std::filesystem::path& dataDir,
                  const std::function<void(engine::SceneManager&)>& registrar, engine::sdl::Window& window,
                  render::Renderer& renderer, engine::sdl::SdlInput& input, engine::AudioBackend* sound,
                  engine::SceneManager& scenes) {
    // The file is the last run as kept, the same whether this session wrote it or it came
    // from `blockrun replay import`; a session without a directory watches its own recording.
    std::string why;
    replay::Recording rec;
    if (!recorder.Save(why)) engine::Log::Error(why);
    if (dataDir.empty()) {
        rec = recorder.recording();
    } else if (ReplayFile::Read(ReplayFile::LastRun(dataDir), rec, why) != ReplayFile::Status::Ok) {
        engine::Log::Error("cannot watch the last run: " + why);
        return false;
    }
    scenes.UnloadAll();
    if (PlayReplayInWindow(std::move(rec), registrar, window, renderer, input, sound, why) ==
        ReplayWindowEnd::Failed)
        engine::Log::Error("cannot watch the last run: " + why);
    return true;
}
} // namespace

WindowResult RunWindow(const Options& options, const std::function<void(engine::SceneManager&)>& registrar,
                       std::string& why, Timing* timing, const AssetsAhead& ahead) {
    // Opening the window and the GL driver keeps the main thread waiting on the dynamic linker
    // and the disk for some 100 ms: the menu's assets are made meanwhile on another core. The
    // worker is made first so that it ends last, after every scene that may use its assets.
    engine::WarmupWorker warmup;
    if (ahead.beforeMenu) warmup.Add("menu assets", ahead.beforeMenu);
    // Finding the font through fontconfig reads its configuration and font lists, some 5 to
    // 8 ms: that too is done while the window opens.
    std::future<std::string> fontPath;
    try {
        fontPath = std::async(std::launch::async, render::TextCache::DefaultFontPath);
    } catch (const std::system_error&) {
        // No thread to spare: the renderer looks the font up itself.
    }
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

    render::Renderer renderer(fontPath.valid() ? fontPath.get() : std::string());
    window->MakeCurrent();
    if (!renderer.Init(&why)) return WindowResult::Failed;

    engine::sdl::SdlInput input(window->handle());
    engine::AudioBackend* sound = audioScope ? static_cast<engine::AudioBackend*>(&audio) : nullptr;
    if (options.replayFile) {
        // --replay FILE: watch it, then close.
        replay::Recording rec;
        if (ReplayFile::Read(*options.replayFile, rec, why) != ReplayFile::Status::Ok)
            return WindowResult::Failed;
        if (PlayReplayInWindow(std::move(rec), registrar, *window, renderer, input, sound, why) ==
            ReplayWindowEnd::Failed)
            return WindowResult::Failed;
        return WindowResult::Played;
    }
    BotInput botInput(input);
    ReplayRecorder recorder;
    std::unique_ptr<AutoplayBot> bot;
    if (options.autoplay) {
        bot = std::make_unique<AutoplayBot>(botInput.script());
        bot->onPress = [&recorder](std::string_view operation) {
            recorder.OnCall(replay::Call::Slot::AfterPointer, std::string(operation));
        };
    }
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
            host->handler = [&scenes, &recorder](const engine::JniHostActivity::Callback& c) {
                recorder.OnCall(replay::Call::Slot::Host, c.method);
                HostCallbacks::Deliver(scenes.activeScene(), c.method);
            };
        }
#endif
        loop.SetInputSource(bot ? static_cast<engine::InputSource*>(&botInput) : &input);
        loop.SetInputHook([&](engine::Scene& scene) {
            engine::InputState& state = engine::Input::state();
            const std::int64_t frame = engine::Time::frameCount();
            recorder.OnInput(state, frame);
            ui.ProcessPointer(scene, state);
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
        // The session is recorded from its first frame; the scene's name is known once it is built.
        const std::filesystem::path dataDir = saved.data ? saved.data->dir() : std::filesystem::path();
        auto beginRecording = [&] {
            ReplayRecorder::Setup setup{"", 60, "ready", options.presses, dataDir, options.autoplay};
            recorder.Begin(std::move(setup), scenes);
            scenes.LoadNow(0);
            if (engine::Scene* first = scenes.activeScene()) recorder.SetStartScene(first->name());
        };
        beginRecording();
        // The game-over panel's WATCH button asks for the last run after the frame it is pressed in.
        bool watchAsked = false;
        GameControll::watchHandler = [&watchAsked] { watchAsked = true; };
        struct WatchOff {
            ~WatchOff() { GameControll::watchHandler = nullptr; }
        } watchOff;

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
            const float frameSeconds = std::chrono::duration<float>(now - last).count();
            loop.Step(frameSeconds);
            last = now;
            // A phone pauses a run that goes to the background; the window does the same
            // (not while the bot plays: nobody is there to come back).
            if (input.TakeFocusLost() && !bot && !GameControllState::pause && !ControllerState::iDie) {
                if (engine::Scene* scene = scenes.activeScene()) {
                    if (GameControll* run = scene->FindObjectOfType<GameControll>()) {
                        run->isPause();
                        recorder.OnCall(replay::Call::Slot::AfterFrame, "isPause");
                    }
                }
            }
            recorder.OnFrameEnd(frameSeconds, scenes.activeScene());
            window->Present();
            // The run's assets, once the menu shows: not earlier, when the menu's first frame
            // has the driver's threads busy, and well before a player can press Play.
            if (shown == 0 && ahead.afterMenu) warmup.Add("run assets", ahead.afterMenu);
            ++shown;
            if (shown % kReturnHeapEveryFrames == 0) ResidentMemory::ReturnFreeHeap();
            if (timing && !drawn.empty()) {
                const engine::Scene* active = scenes.activeScene();
                timing->FrameShown(drawn, active && Timing::PlayPressed(*active));
            }
            if (watchAsked) {
                watchAsked = false;
                if (!WatchLastRun(recorder, dataDir, registrar, *window, renderer, input, sound, scenes))
                    continue;
                // The replay set the whole process state as its session began: the game goes
                // on from the menu as a new session, recorded afresh.
                ResetProcessState(ReplaySeed::ForState(engine::Random::State()));
                beginRecording();
                last = Clock::now();
            }
        }
        std::string saveError;
        if (!recorder.Save(saveError)) engine::Log::Error(saveError);
        scenes.UnloadAll();
#ifdef __ANDROID__
        if (host) host->handler = nullptr; // it holds the scenes, which go now
#endif
    }
    return WindowResult::Played;
}

} // namespace app
