#include "app/Options.h"

#include "platform/ClockFixed.h"
#include "platform/RewardedVideoStandIn.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <ostream>

#include <CLI/CLI.hpp>

#ifndef BLOCKRUN_VERSION
#define BLOCKRUN_VERSION "0.0.0"
#endif

namespace app {

namespace {
constexpr int kMaxScreenSide = 16384;
// Below 3 fps the frame loop cuts every frame to 1/3 s, so the game would not run at the rate asked.
constexpr int kMinFps = 3;
constexpr int kMaxFps = 1000;
// A day of frames at the highest rate: plenty, and far from any overflow.
constexpr std::int64_t kMaxFrames = 24LL * 3600 * kMaxFps;

bool ParseSide(std::string_view text, int& out) {
    if (text.empty()) return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size() && out >= 1 && out <= kMaxScreenSide;
}
} // namespace

std::int64_t Options::FrameCount() const {
    if (frames) return *frames;
    const double s = seconds ? *seconds : kDefaultRunSeconds;
    // A hair below a whole frame still counts as that frame (5.0 s at 60 fps is 300 frames).
    return static_cast<std::int64_t>(std::ceil(s * fps - 1e-6));
}

bool ParseScreenSize(const std::string& text, int& width, int& height, std::string& error) {
    const std::size_t x = text.find_first_of("xX");
    int w = 0, h = 0;
    if (x == std::string::npos || !ParseSide(std::string_view(text).substr(0, x), w) ||
        !ParseSide(std::string_view(text).substr(x + 1), h)) {
        error = "--size: expected WxH with whole numbers from 1 to " + std::to_string(kMaxScreenSide) + ", got \"" +
                text + "\"";
        return false;
    }
    width = w;
    height = h;
    return true;
}

Options DemoOptions() {
    Options o;
    o.headless = true;
    o.autoplay = true;
    o.seconds = kDefaultRunSeconds;
    o.reportFile = kDemoReportFile;
    o.screenWidth = 540;
    o.screenHeight = 960;
    o.screenshot = kDemoScreenshotFile;
    o.screenshotAt = {kDemoScreenshotFrame};
    return o;
}

std::filesystem::path Options::ScreenshotPath(std::int64_t frame) const {
    if (!screenshot) return {};
    if (screenshotAt.size() <= 1) return *screenshot;
    std::filesystem::path p = *screenshot;
    const std::string ext = p.extension().string();
    p.replace_filename(p.stem().string() + "-" + std::to_string(frame) + ext);
    return p;
}

const char* VersionText() { return "blockrun " BLOCKRUN_VERSION; }

ParseResult ParseOptions(const std::vector<std::string>& args, Options& options, std::ostream& out,
                         std::ostream& err) {
    Options o;
    CLI::App cli{"Blockrun, a 3D endless runner. Without a window it runs a short headless demo "
                 "with the autoplay bot.",
                 "blockrun"};
    cli.footer("Commands:\n"
               "  blockrun prefs <command> [--data-dir DIR] ...   list, read and change the saved data "
               "(blockrun prefs --help)");
    cli.set_version_flag("--version", VersionText(), "Show the version and exit");

    auto* headless = cli.add_flag("--headless", o.headless, "Step the game with a fixed frame time, no window");
    // Options of a headless run only; the rest also apply to the window.
    std::vector<CLI::Option*> headlessOnly;
    headlessOnly.push_back(cli.add_option("--scene", o.scene, "Scene to run (default: main)")->type_name("NAME"));
    headlessOnly.push_back(cli.add_option("--fps", o.fps, "Frames per second; each frame lasts 1/N s (default: 60)")
                               ->type_name("N")
                               ->check(CLI::Range(kMinFps, kMaxFps)));
    std::int64_t frames = 0;
    double seconds = 0.0;
    auto* framesOpt = cli.add_option("--frames", frames, "Number of frames to step; a window closes after N frames")
                          ->type_name("N")
                          ->check(CLI::Range(std::int64_t{0}, kMaxFrames));
    auto* secondsOpt =
        cli.add_option("--seconds", seconds, "Seconds to step (at --fps; default: 10); a window closes after S seconds")
            ->type_name("S")
            ->check(CLI::Range(0.0, static_cast<double>(kMaxFrames) / kMaxFps));
    framesOpt->excludes(secondsOpt);
    // Read as text: CLI11 would wrap a negative seed round to a huge unsigned one.
    std::string seed;
    headlessOnly.push_back(
        cli.add_option("--seed", seed, "Seed of the random source, 0 or more (default: 1)")->type_name("N"));
    std::string dataDir, inputFile, size, reportFile, timingFile;
    std::vector<std::string> presses;
    auto* dataDirOpt =
        cli.add_option("--data-dir", dataDir, "Data directory for the saved data (prefs.sqlite)")->type_name("DIR");
    headlessOnly.push_back(
        cli.add_option("--input", inputFile, "Scripted pointer: one 'FRAME press|move|release X Y' a line")
            ->type_name("FILE"));
    cli.add_option("--size", size,
                   "Window size (default: 540x960); with --headless the screen size the input and screenshots "
                   "see (default: 1080x1920)")
        ->type_name("WxH");
    auto* fullscreenOpt =
        cli.add_flag("--fullscreen", o.fullscreen, "Open the window full screen at the desktop's resolution");
    fullscreenOpt->excludes(headless);
    cli.add_option("--press", presses,
                   "Press the button bound to operation NAME at frame FRAME; with a + after FRAME, wait "
                   "until it can be pressed and move the later presses by as long (repeatable)")
        ->type_name("NAME@FRAME")
        ->take_all();
    cli.add_flag("--autoplay", o.autoplay, "Let the autoplay bot steer (and take revives)");
    headlessOnly.push_back(cli.add_flag("--soak", o.soak,
                                        "Restart after each game over and sample resident memory every minute"));
    auto* timingOpt = cli.add_option("--timing", timingFile,
                   "Write start-up and frame times as JSON to FILE at the end: to the first menu frame, from Play "
                   "to the first run frame, frame times after the first second")
        ->type_name("FILE");
    headlessOnly.push_back(cli.add_option("--report", reportFile, "Write a JSON report of the run to FILE at the end")
                               ->type_name("FILE"));
    std::string screenshot;
    headlessOnly.push_back(cli.add_option("--screenshot", screenshot, "Write an offscreen PNG screenshot of the run")
                               ->type_name("FILE.png"));
    headlessOnly.push_back(cli.add_option("--screenshot-at", o.screenshotAt,
                                          "Frame of a screenshot (repeatable; default: the last frame)")
                               ->type_name("FRAME")
                               ->check(CLI::Range(std::int64_t{1}, kMaxFrames))
                               ->take_all());
    std::string now;
    headlessOnly.push_back(
        cli.add_option("--now", now, "Local date and time seen instead of the device clock")->type_name("YYYY-MM-DDTHH:MM:SS"));
    headlessOnly.push_back(cli.add_flag("--dev-host", o.devHost,
                                        "Use a development host activity that logs each call and grants coin rewards"));
    headlessOnly.push_back(cli.add_option("--video", o.video,
                                          "How the rewarded-video stand-in answers: ready, not-ready or fail "
                                          "(default: ready)")
                               ->type_name("MODE"));
    for (CLI::Option* opt : headlessOnly) opt->needs(headless);

    // CLI11 takes a vector in reverse order.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        cli.parse(reversed);
    } catch (const CLI::ParseError& e) {
        const int code = cli.exit(e, out, err);
        return {false, code};
    }

    auto fail = [&err](const std::string& why) {
        err << "blockrun: " << why << "\nRun with --help for more information.\n";
        return ParseResult{false, 2};
    };
    if (framesOpt->count() > 0) o.frames = frames;
    if (secondsOpt->count() > 0) {
        if (!std::isfinite(seconds)) return fail("--seconds must be a finite number");
        o.seconds = seconds;
    }
    if (dataDirOpt->count() > 0) {
        if (dataDir.empty()) return fail("--data-dir must not be empty");
        o.dataDir = std::filesystem::path(dataDir);
    }
    if (!screenshot.empty()) o.screenshot = std::filesystem::path(screenshot);
    if (!o.screenshotAt.empty() && !o.screenshot) return fail("--screenshot-at needs --screenshot FILE.png");
    if (!now.empty()) {
        if (!engine::ClockFixed::Parse(now)) return fail("--now: expected a real YYYY-MM-DDTHH:MM:SS, got \"" + now + "\"");
        o.now = now;
    }
    if (!engine::RewardedVideoStandIn::ParseMode(o.video))
        return fail("--video: expected ready, not-ready or fail, got \"" + o.video + "\"");
    if (!inputFile.empty()) o.inputFile = std::filesystem::path(inputFile);
    if (!reportFile.empty()) o.reportFile = std::filesystem::path(reportFile);
    if (timingOpt->count() > 0) {
        if (timingFile.empty()) return fail("--timing must not be empty");
        o.timingFile = std::filesystem::path(timingFile);
    }
    if (!size.empty()) {
        std::string error;
        if (!ParseScreenSize(size, o.screenWidth, o.screenHeight, error)) return fail(error);
        o.windowWidth = o.screenWidth;
        o.windowHeight = o.screenHeight;
    }
    if (o.scene.empty()) return fail("--scene must not be empty");
    if (!seed.empty()) {
        const auto [end, ec] = std::from_chars(seed.data(), seed.data() + seed.size(), o.seed);
        if (ec != std::errc() || end != seed.data() + seed.size())
            return fail("--seed: expected a whole number from 0 to 18446744073709551615, got \"" + seed + "\"");
    }
    for (const std::string& p : presses) {
        engine::UiPressScript::Press press;
        std::string error;
        if (!engine::UiPressScript::Parse(p, press, error)) return fail("--press: " + error);
        o.presses.push_back(std::move(press));
    }
    options = std::move(o);
    return {true, 0};
}

} // namespace app
