// blockrun: the program. `blockrun prefs ...` reads and edits the saved data; `--headless`
// steps the game without a window; with no arguments the game opens its window, or, without a
// display, says so in one line and runs the headless demo instead.

#include <algorithm>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "app/HeadlessRun.h"
#include "app/Options.h"
#ifdef BLOCKRUN_WINDOW
#include "app/WindowRun.h"
#include "render/HeadlessCapture.h"
#endif
#include "persistence/PrefsCommand.h"
#include "scenes/Scenes.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && args[0] == "prefs")
        return RunPrefsCommand(std::vector<std::string>(args.begin() + 1, args.end()), std::cout, std::cerr);

    app::Options options;
    const app::ParseResult parsed = app::ParseOptions(args, options, std::cout, std::cerr);
    if (!parsed.run) return parsed.exitCode;
    try {
        if (!options.headless) {
            std::string why = "this build has no window";
#ifdef BLOCKRUN_WINDOW
            switch (app::RunWindow(options.dataDir, scenes::RegisterScenes, why)) {
            case app::WindowResult::Played: return 0;
            case app::WindowResult::Failed: std::cerr << "blockrun: " << why << '\n'; return 1;
            case app::WindowResult::NoDisplay: break;
            }
#endif
            app::Options demo = app::DemoOptions();
            demo.dataDir = options.dataDir;
            std::cout << "blockrun: no window (" << why << "); running the headless demo instead (autoplay, "
                      << app::kDefaultRunSeconds << " s, report in " << app::kDemoReportFile << ")\n";
            return app::RunHeadless(demo, scenes::RegisterScenes, std::cout, std::cerr);
        }
        if (!options.screenshot) return app::RunHeadless(options, scenes::RegisterScenes, std::cout, std::cerr);
#ifdef BLOCKRUN_WINDOW
        // Screenshots are drawn offscreen at the input's screen size after the frames asked for.
        render::HeadlessCapture capture;
        std::string error;
        if (!capture.Init(options.screenWidth, options.screenHeight, &error)) {
            std::cerr << "blockrun: cannot render screenshots: " << error << '\n';
            return 1;
        }
        std::vector<std::int64_t> at = options.screenshotAt;
        if (at.empty()) at.push_back(options.FrameCount());
        int failures = 0;
        auto shoot = [&](std::int64_t frame, engine::Scene& scene) {
            if (std::find(at.begin(), at.end(), frame) == at.end()) return;
            const std::string path = options.ScreenshotPath(frame).string();
            std::string why;
            if (!capture.RenderFrame(scene) || !capture.Save(path, &why)) {
                std::cerr << "blockrun: screenshot " << path << " failed: " << why << '\n';
                ++failures;
            }
        };
        const int status = app::RunHeadless(options, scenes::RegisterScenes, std::cout, std::cerr, shoot);
        return status != 0 ? status : failures > 0 ? 1 : 0;
#else
        std::cerr << "blockrun: this build has no renderer for --screenshot\n";
        return 1;
#endif
    } catch (const std::exception& e) {
        std::cerr << "blockrun: the run failed: " << e.what() << '\n';
        return 1;
    }
}
