#include "app/WindowRun.h"

#include <chrono>
#include <memory>

#include "flow/GameControll.h"
#include "persistence/ProtectedPrefs.h"
#include "platform/Audio.h"
#include "platform/DataDir.h"
#include "platform/DeviceIdSystem.h"
#include "platform/FrameLoop.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/RewardedVideoStandIn.h"
#include "platform/Scene.h"
#include "platform/SceneManager.h"
#include "platform/SettingsStoreScope.h"
#include "platform/SqliteSettingsStore.h"
#include "platform/UiSystem.h"
#include "platform/sdl/MixerAudio.h"
#include "platform/sdl/SdlInput.h"
#include "platform/sdl/Window.h"
#include "render/Renderer.h"
#include "runner/Controller.h"

namespace app {

WindowResult RunWindow(const std::optional<std::filesystem::path>& dataDir,
                       const std::function<void(engine::SceneManager&)>& registrar, std::string& why) {
    auto window = engine::sdl::Window::Create({}, &why);
    if (!window) return WindowResult::NoDisplay;

    // Saved data: the same store and device identity as headless runs and `blockrun prefs`.
    const engine::DataDir::Result dir = engine::DataDir::Resolve(dataDir);
    std::unique_ptr<engine::SqliteSettingsStore> store;
    std::unique_ptr<engine::SettingsStoreScope> storeScope;
    std::unique_ptr<engine::DeviceIdSystem> device;
    if (dir.ok()) {
        store = std::make_unique<engine::SqliteSettingsStore>(dir.path);
        storeScope = std::make_unique<engine::SettingsStoreScope>(*store);
        device = std::make_unique<engine::DeviceIdSystem>(engine::DeviceIdSystem::Options{.dataDir = dir.path});
        engine::DeviceId::SetCurrent(device.get());
        ProtectedPrefs::ExchangeDeviceId(device->Identifier());
    } else {
        engine::Log::Error(dir.error + "; progress is kept for this session only");
    }

    engine::sdl::MixerAudio audio;
    if (audio.Open()) engine::AudioBackend::SetCurrent(&audio);
    engine::RewardedVideoStandIn video;
    engine::RewardedVideo::SetCurrent(&video);

    render::Renderer renderer;
    window->MakeCurrent();
    if (!renderer.Init(&why)) {
        engine::RewardedVideo::SetCurrent(nullptr);
        engine::AudioBackend::SetCurrent(nullptr);
        return WindowResult::Failed;
    }

    engine::sdl::SdlInput input(window->handle());
    engine::UiSystem ui;
    {
        engine::SceneManager scenes;
        engine::FrameLoop loop(scenes);
        registrar(scenes);
        loop.SetInputSource(&input);
        loop.SetInputHook([&ui](engine::Scene& scene) { ui.ProcessPointer(scene, engine::Input::state()); });
        loop.SetRenderer([&renderer, &window](engine::Scene& scene) {
            const glm::ivec2 size = window->drawableSize();
            renderer.Render(scene, {0, size.x, size.y});
        });
        scenes.LoadNow(0);

        using Clock = std::chrono::steady_clock;
        Clock::time_point last = Clock::now();
        while (!input.quitRequested() && !engine::Application::quitRequested()) {
            const Clock::time_point now = Clock::now();
            loop.Step(std::chrono::duration<float>(now - last).count());
            last = now;
            // A phone pauses a run that goes to the background; the window does the same.
            if (input.TakeFocusLost() && !GameControll::pause && !Controller::iDie) {
                if (engine::Scene* scene = scenes.activeScene()) {
                    if (GameControll* run = scene->FindObjectOfType<GameControll>()) run->isPause();
                }
            }
            window->Present();
        }
        scenes.UnloadAll();
    }
    engine::RewardedVideo::SetCurrent(nullptr);
    engine::AudioBackend::SetCurrent(nullptr);
    engine::DeviceId::SetCurrent(nullptr);
    return WindowResult::Played;
}

} // namespace app
