// blockrun: the program. `blockrun prefs ...` reads and edits the saved data; `--headless`
// steps the game without a window; with no arguments the game opens its window, or, without a
// display, says so in one line and runs the headless demo instead.

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "app/HeadlessRun.h"
#include "app/Options.h"
#include "app/ReplayCommand.h"
#include "app/ReplayFile.h"
#include "app/ReplayVerify.h"
#include "app/Timing.h"
#ifdef BLOCKRUN_WINDOW
// On Android this renames main to SDL_main, which SDL's Java activity calls.
#include <SDL_main.h>

#include "app/WindowRun.h"
#include "platform/sdl/DeviceInfo.h"
#endif
#if defined(BLOCKRUN_WINDOW) && defined(BLOCKRUN_DESKTOP)
#include "render/HeadlessCapture.h"
#endif
#include "persistence/PrefsCommand.h"
#include "platform/Scene.h"
#include "scenes/MainScene.h"
#include "scenes/MenuScene.h"
#include "scenes/Scenes.h"

namespace {
int RunHeadlessAndShoot(const app::Options& options, const std::function<void(engine::Scene&)>& timeFrame,
                        bool screenshotsOptional);

// What went to standard output must have arrived: on a full disk the help, a listing or a run's
// summary is lost, and the command has failed however well the rest went.
int WithOutputFlushed(int status) {
    int error = 0;
    std::cout.flush();
    if (!std::cout) error = errno;
    if (std::fflush(stdout) != 0 && error == 0) error = errno;
    if (error == 0 && std::ferror(stdout)) error = EIO;
    if (error == 0) return status;
    std::cerr << "blockrun: cannot write the standard output: " << std::strerror(error) << '\n';
    return status != 0 ? status : 1;
}

// Runs the program proper; `timing`, when given, sees every shown frame.
int Run(const app::Options& options, app::Timing* timing) {
    // Headless, the frame after a step shows the scene that step ran: a load switches the
    // active scene at the end of the step, so the name is taken one frame ahead.
    std::string stepping = options.scene;
    auto timeFrame = [&stepping, timing](engine::Scene& active) {
        if (!timing) return;
        timing->FrameShown(stepping, app::Timing::PlayPressed(active));
        stepping = active.name();
    };
    if (options.replayFile && options.headless)
        return app::VerifyReplay(options, scenes::RegisterScenes, std::cout, std::cerr);
    if (options.replayFile) {
        // A file that cannot be played is refused before a window opens, as --headless does.
        replay::Recording recording;
        std::string error;
        if (app::ReplayFile::Read(*options.replayFile, recording, error) != app::ReplayFile::Status::Ok) {
            std::cerr << "blockrun: --replay " << error << '\n';
            return 2;
        }
    }
    if (!options.headless) {
        std::string why = "this build has no window";
#ifdef BLOCKRUN_WINDOW
        switch (app::RunWindow(options, scenes::RegisterScenes, why, timing,
                               {scenes::MakeMenuSceneAssets, scenes::MakeMainSceneAssets})) {
        case app::WindowResult::Played:
            return 0;
        case app::WindowResult::Failed:
            std::cerr << "blockrun: " << why << '\n';
            return 1;
        case app::WindowResult::NoDisplay:
            break;
        }
#endif
        if (options.replayFile) {
            // Watching needs a window; verifying does not, and says how.
            std::cerr << "blockrun: cannot play the replay: " << why << " (--headless verifies it)\n";
            return 1;
        }
#ifndef BLOCKRUN_DESKTOP
        // The demo leaves its report and screenshot in the working directory: a desktop's
        // fallback with no place on a phone.
        std::cerr << "blockrun: no window (" << why << ")\n";
        return 1;
#else
        app::Options demo = app::DemoOptions();
        demo.dataDir = options.dataDir;
        stepping = demo.scene;
#ifndef BLOCKRUN_WINDOW
        demo.screenshot.reset(); // nothing to draw it with
#endif
        std::cout << "blockrun: no window (" << why << "); running the headless demo instead (autoplay, "
                  << app::kDefaultRunSeconds << " s, report in " << app::kDemoReportFile
                  << (demo.screenshot ? std::string(", screenshot in ") + app::kDemoScreenshotFile : std::string())
                  << ")\n";
        return RunHeadlessAndShoot(demo, timeFrame, /*screenshotsOptional=*/true);
#endif
    }
    return RunHeadlessAndShoot(options, timeFrame, /*screenshotsOptional=*/false);
}

// A headless run, with its screenshots when it asks for them. A run whose screenshots are
// optional (the demo) goes on without them when nothing can be drawn offscreen.
int RunHeadlessAndShoot(const app::Options& options, const std::function<void(engine::Scene&)>& timeFrame,
                        bool screenshotsOptional) {
    auto plain = [&] {
        return app::RunHeadless(options, scenes::RegisterScenes, std::cout, std::cerr,
                                [&](std::int64_t, engine::Scene& scene) { timeFrame(scene); });
    };
    if (!options.screenshot) return plain();
#if defined(BLOCKRUN_WINDOW) && defined(BLOCKRUN_DESKTOP)
    // Screenshots are drawn offscreen at the input's screen size after the frames asked for.
    render::HeadlessCapture capture;
    std::string error;
    if (!capture.Init(options.screenWidth, options.screenHeight, &error)) {
        std::cerr << "blockrun: cannot render screenshots: " << error << '\n';
        if (screenshotsOptional) return plain();
        return 1;
    }
    std::vector<std::int64_t> at = options.screenshotAt;
    if (at.empty()) at.push_back(options.FrameCount());
    int failures = 0;
    auto shoot = [&](std::int64_t frame, engine::Scene& scene) {
        if (std::find(at.begin(), at.end(), frame) != at.end()) {
            const std::string path = options.ScreenshotPath(frame).string();
            std::string why;
            if (!capture.RenderFrame(scene) || !capture.Save(path, &why)) {
                std::cerr << "blockrun: screenshot " << path << " failed: " << why << '\n';
                ++failures;
            }
        }
        timeFrame(scene);
    };
    const int status = app::RunHeadless(options, scenes::RegisterScenes, std::cout, std::cerr, shoot);
    return status != 0 ? status : failures > 0 ? 1 : 0;
#else
    if (screenshotsOptional) return plain();
    std::cerr << "blockrun: this build has no renderer for --screenshot\n";
    return 1;
#endif
}

// The program proper; main() adds the check that standard output took what it was given.
int MainProper(int argc, char** argv) {
    // Start-up is timed from here, before anything else of the program runs.
    const auto processStart = app::Timing::Clock::now();
#ifdef BLOCKRUN_WINDOW
    // Off the Linux desktop the data directory comes from SDL; the locale does wherever the
    // environment names none.
    engine::sdl::DeviceInfo::Install();
#endif
    std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && args[0] == "prefs")
        return RunPrefsCommand(std::vector<std::string>(args.begin() + 1, args.end()), std::cout, std::cerr);
    if (!args.empty() && args[0] == "replay")
        return app::RunReplayCommand(std::vector<std::string>(args.begin() + 1, args.end()), std::cout,
                                     std::cerr);

    app::Options options;
    const app::ParseResult parsed = app::ParseOptions(args, options, std::cout, std::cerr);
    if (!parsed.run) return parsed.exitCode;
    std::optional<app::Timing> timing;
    if (options.timingFile) timing.emplace(processStart);
    try {
        const int status = Run(options, timing ? &*timing : nullptr);
        if (timing) {
            std::string error;
            if (!timing->Write(*options.timingFile, error)) {
                std::cerr << "blockrun: " << error << '\n';
                return status != 0 ? status : 1;
            }
        }
        return status;
    } catch (const std::exception& e) {
        std::cerr << "blockrun: the run failed: " << e.what() << '\n';
        return 1;
    }
}
} // namespace

int main(int argc, char** argv) {
    return WithOutputFlushed(MainProper(argc, argv));
}
