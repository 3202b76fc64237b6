/*
 * Turns command-line arguments into an Options value whose parts have been checked one by one and
 * against each other. ParseOptions works on a local copy: CLI11 fills flags and raw text, the text
 * is then converted under the limits below, and last come the checks that need several options at
 * once, such as a press against the run's length. The caller's Options is replaced only when all
 * of that passes. The small functions beside it answer questions about a finished Options or build
 * the fixed demo one.
 */
#include "app/Options.h"

#include "platform/ClockFixed.h"
#include "platform/CommandLine.h"
#include "platform/RewardedVideoStandIn.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <ostream>

#include <CLI/CLI.hpp>

#ifndef BLOCKRUN_VERSION
// Must expand to a string literal, since VersionText joins it to the program name at compile time.
#define BLOCKRUN_VERSION "0.0.0"
#endif

namespace app {

namespace {
constexpr int kMaxScreenSide = 16384;
// Below 3 fps the frame loop cuts every frame to 1/3 s, so the game would not run at the rate asked.
constexpr int kMinFps = 3;
// Sets two other limits as well: kMaxFrames comes to 86,400,000, and the longest --seconds, that
// number divided by this one, to 86,400.
constexpr int kMaxFps = 1000;
// A day of frames at the highest rate: plenty, and far from any overflow.
constexpr std::int64_t kMaxFrames = 24LL * 3600 * kMaxFps;
// A screenshot is held several times over while it is drawn, read back, flipped and encoded
// (some 14 bytes a pixel in all): 8192 x 8192 stays under a gigabyte.
constexpr std::int64_t kMaxScreenshotPixels = 8192LL * 8192;

// The whole text must be one number: "540px" stops early at the p and is refused, and so is a
// leading space or plus sign. An out-of-range number such as 20000 is still written to `out`
// before the range test, so callers pass a scratch variable.
bool ParseSide(std::string_view text, int& out) {
    if (text.empty()) return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size() && out >= 1 && out <= kMaxScreenSide;
}
} // namespace

// An explicit frame count wins over seconds, and with neither the default length applies. A part
// of a frame counts as a whole one: 0.05 s at 30 fps is 1.5 frames and gives 2, while 0 s gives 0.
std::int64_t Options::FrameCount() const {
    if (frames) return *frames;
    const double s = seconds ? *seconds : kDefaultRunSeconds;
    // A hair below a whole frame still counts as that frame (5.0 s at 60 fps is 300 frames).
    return static_cast<std::int64_t>(std::ceil(s * fps - 1e-6));
}

bool ParseScreenSize(const std::string& text, int& width, int& height, std::string& error) {
    // Splits at the first x only. A second one, as in 540x960x2, stays in the height text and
    // fails there.
    const std::size_t x = text.find_first_of("xX");
    int w = 0, h = 0;
    // The npos test has to come first: npos + 1 wraps to 0, and the height would then be read from
    // the start of the text.
    if (x == std::string::npos || !ParseSide(std::string_view(text).substr(0, x), w) ||
        !ParseSide(std::string_view(text).substr(x + 1), h)) {
        error = "--size: expected WxH with whole numbers from 1 to " + std::to_string(kMaxScreenSide) + ", got \"" +
                text + "\"";
        return false;
    }
    // Written only once both sides have passed, so a failed call leaves the caller's size as it
    // was.
    width = w;
    height = h;
    return true;
}

// None of ParseOptions's checks run on these values, so a change here must keep to its rules by
// hand: the screenshot frame must lie within the run's FrameCount, and the size within the
// screenshot limit (540 x 960 is 518,400 pixels).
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
    // A single shot keeps the exact name asked for. With several, the frame number goes before the
    // extension so that they don't overwrite each other: run.png at frame 120 becomes run-120.png.
    if (screenshotAt.size() <= 1) return *screenshot;
    std::filesystem::path p = *screenshot;
    const std::string ext = p.extension().string();
    p.replace_filename(p.stem().string() + "-" + std::to_string(frame) + ext);
    return p;
}

const char* VersionText() { return "blockrun " BLOCKRUN_VERSION; }

// Returns true with 0 when the program should go on, false with 0 after help or version, and false
// with the usage status after a mistake. In both false cases `options` is left untouched.
ParseResult ParseOptions(const std::vector<std::string>& args, Options& options, std::ostream& out,
                         std::ostream& err) {
    // Starts from the defaults of Options, and an option that isn't given leaves its field alone.
    // The checks further down therefore see the defaults too.
    Options o;
    CLI::App cli{"Blockrun, a 3D endless runner. Without a window it runs a short headless demo "
                 "with the autoplay bot.",
                 "blockrun"};
    cli.footer("Commands:\n"
               "  blockrun prefs <command> [--data-dir DIR] ...   list, read and change the saved data "
               "(blockrun prefs --help)\n"
               "  blockrun replay export|import PATH [--data-dir DIR]   copy the last run's replay out or in "
               "(blockrun replay --help)\n"
               "Exit status: 0 done, 1 the run or an output failed, " +
               std::to_string(engine::CommandLine::kUsageError) +
               " a usage error (the same for prefs and replay); --replay FILE --headless: 1 the replay differs "
               "from its recording, 2 the file is refused.");
    cli.failure_message([](const CLI::App*, const CLI::Error& e) {
        return std::string("blockrun: ") + e.what() + "\nRun with --help for more information.\n";
    });
    cli.set_version_flag("--version", VersionText(), "Show the version and exit");

    auto* headless = cli.add_flag("--headless", o.headless, "Step the game with a fixed frame time, no window");
    // Options of a headless run only; the rest also apply to the window.
    std::vector<CLI::Option*> headlessOnly;
    headlessOnly.push_back(cli.add_option("--scene", o.scene, "Scene to run (default: main)")->type_name("NAME"));
    // Numbers are read as text and parsed here in decimal: CLI11 would take 010 as octal and
    // 0x10 as hex.
    std::string fps, frames, seconds;
    auto* fpsOpt = cli.add_option("--fps", fps,
                                  "Frames per second, " + std::to_string(kMinFps) + " to " +
                                      std::to_string(kMaxFps) + "; each frame lasts 1/N s (default: 60)")
                       ->type_name("N");
    headlessOnly.push_back(fpsOpt);
    auto* framesOpt = cli.add_option("--frames", frames,
                                     "Number of frames to step, 0 to " + std::to_string(kMaxFrames) +
                                         "; a window closes after N frames")
                          ->type_name("N");
    auto* secondsOpt =
        cli.add_option("--seconds", seconds,
                       "Seconds to step (at --fps; default: 10); a window closes after S seconds")
            ->type_name("S");
    // Giving both is a usage error, so FrameCount's preference for frames never hides a --seconds
    // from the command line.
    framesOpt->excludes(secondsOpt);
    // Read as text: CLI11 would wrap a negative seed round to a huge unsigned one.
    std::string seed;
    auto* seedOpt =
        cli.add_option("--seed", seed, "Seed of the random source, 0 or more (default: 1)")->type_name("N");
    headlessOnly.push_back(seedOpt);
    // CLI11 keeps references to these strings and fills them during parse, so they must live in
    // this scope, not in an inner block.
    std::string dataDir, inputFile, size, reportFile, timingFile;
    std::vector<std::string> presses;
    auto* dataDirOpt =
        cli.add_option("--data-dir", dataDir, "Data directory for the saved data (prefs.sqlite)")->type_name("DIR");
    auto* inputOpt =
        cli.add_option("--input", inputFile, "Scripted pointer: one 'FRAME press|move|release X Y' a line")
            ->type_name("FILE");
    headlessOnly.push_back(inputOpt);
    auto* sizeOpt =
        cli.add_option(
               "--size", size,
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
    auto* reportOpt =
        cli.add_option("--report", reportFile, "Write a JSON report of the run to FILE at the end")
            ->type_name("FILE");
    headlessOnly.push_back(reportOpt);
    std::string screenshot;
    std::vector<std::string> screenshotAt;
    auto* screenshotOpt = cli.add_option("--screenshot", screenshot,
                                         "Write an offscreen PNG screenshot of the run (at most " +
                                             std::to_string(kMaxScreenshotPixels) + " pixels, --size)")
                              ->type_name("FILE.png");
    headlessOnly.push_back(screenshotOpt);
    headlessOnly.push_back(cli.add_option("--screenshot-at", screenshotAt,
                                          "Frame of a screenshot (repeatable; default: the last frame)")
                               ->type_name("FRAME")
                               ->take_all());
    std::string now;
    auto* nowOpt = cli.add_option("--now", now, "Local date and time seen instead of the device clock")
                       ->type_name("YYYY-MM-DDTHH:MM:SS");
    headlessOnly.push_back(nowOpt);
    headlessOnly.push_back(cli.add_flag("--dev-host", o.devHost,
                                        "Use a development host activity that logs each call and grants coin rewards"));
    headlessOnly.push_back(cli.add_option("--video", o.video,
                                          "How the rewarded-video stand-in answers: ready, not-ready or fail "
                                          "(default: ready)")
                               ->type_name("MODE"));
    // Makes CLI11 refuse each collected option without --headless. A new option that has no
    // meaning in a window must be pushed onto the list before this loop.
    for (CLI::Option* opt : headlessOnly) opt->needs(headless);
    std::string replayFile;
    auto* replayOpt =
        cli.add_option("--replay", replayFile,
                       "Play a replay (such as last-run.replay in the data directory) in the window; with "
                       "--headless, verify that it comes to what was recorded (exit 1 when it differs, 2 "
                       "when the file is refused)")
            ->type_name("FILE");
    // A replay brings its own seed, scene, input and presses.
    for (CLI::Option* opt : {seedOpt, inputOpt, fpsOpt, framesOpt, secondsOpt, screenshotOpt, nowOpt})
        replayOpt->excludes(opt);

    // CLI11 takes a vector in reverse order.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        // Fills the bound variables and applies the needs and excludes rules. Help and version
        // also leave by exception, which is why the handler has to tell a zero code from the
        // others.
        cli.parse(reversed);
    } catch (const CLI::ParseError& e) {
        // Help and version end well; every usage error ends with the one usage status.
        const int code = cli.exit(e, out, err);
        return {false, code == 0 ? 0 : engine::CommandLine::kUsageError};
    }

    // Gives the checks after the parse the same wording and status as CLI11's own errors, so a
    // user can't tell which stage refused the option.
    auto fail = [&err](const std::string& why) {
        err << "blockrun: " << why << "\nRun with --help for more information.\n";
        return ParseResult{false, engine::CommandLine::kUsageError};
    };
    auto whole = [](const std::string& option, std::int64_t min, std::int64_t max, const std::string& text) {
        return option + ": expected a whole number from " + std::to_string(min) + " to " +
               std::to_string(max) + " in decimal, got \"" + text + "\"";
    };
    // Every path option: given, it must name something.
    struct PathOption {
        CLI::Option* option;
        // Both references point at locals of ParseOptions, the raw text and the field of `o` it
        // goes into, so a row is good only inside this function.
        const std::string& text;
        std::optional<std::filesystem::path>& into;
    };
    for (const PathOption& p :
         {PathOption{dataDirOpt, dataDir, o.dataDir}, PathOption{inputOpt, inputFile, o.inputFile},
          PathOption{reportOpt, reportFile, o.reportFile}, PathOption{timingOpt, timingFile, o.timingFile},
          PathOption{screenshotOpt, screenshot, o.screenshot},
          PathOption{replayOpt, replayFile, o.replayFile}}) {
        // The count, not the text, tells whether an option was given: --report "" has to reach the
        // path check instead of passing for a missing option.
        if (p.option->count() == 0) continue;
        if (const std::string problem = engine::CommandLine::PathProblem(p.text); !problem.empty())
            return fail(p.option->get_name() + ": " + problem);
        p.into = std::filesystem::path(p.text);
    }
    if (fpsOpt->count() > 0) {
        const auto v = engine::CommandLine::ParseWhole(fps, kMinFps, kMaxFps);
        if (!v) return fail(whole("--fps", kMinFps, kMaxFps, fps));
        o.fps = static_cast<int>(*v);
    }
    if (framesOpt->count() > 0) {
        const auto v = engine::CommandLine::ParseWhole(frames, 0, kMaxFrames);
        if (!v) return fail(whole("--frames", 0, kMaxFrames, frames));
        o.frames = *v;
    }
    if (secondsOpt->count() > 0) {
        // Even at the highest rate this many seconds come to kMaxFrames, so FrameCount stays
        // within that limit at every rate allowed.
        constexpr double kMaxSeconds = static_cast<double>(kMaxFrames) / kMaxFps;
        const auto v = engine::CommandLine::ParseDecimal(seconds, 0.0, kMaxSeconds);
        if (!v)
            return fail("--seconds: expected a decimal number from 0 to " +
                        std::to_string(std::lround(kMaxSeconds)) + ", got \"" + seconds + "\"");
        o.seconds = *v;
    }
    for (const std::string& at : screenshotAt) {
        // Starts at 1, unlike --frames, because frames are numbered from 1 and a run of 0 frames
        // is allowed.
        const auto v = engine::CommandLine::ParseWhole(at, 1, kMaxFrames);
        if (!v) return fail(whole("--screenshot-at", 1, kMaxFrames, at));
        o.screenshotAt.push_back(*v);
    }
    if (!o.screenshotAt.empty() && !o.screenshot) return fail("--screenshot-at needs --screenshot FILE.png");
    if (nowOpt->count() > 0) {
        // HeadlessRun::Open parses this text again and uses the result without testing it, so a
        // bad time must be stopped here.
        if (!engine::ClockFixed::Parse(now)) return fail("--now: expected a real YYYY-MM-DDTHH:MM:SS, got \"" + now + "\"");
        o.now = now;
    }
    // Open takes an unknown mode as ready, so without this check a typing mistake would quietly
    // run with the wrong answer. It runs on the default as well.
    if (!engine::RewardedVideoStandIn::ParseMode(o.video))
        return fail("--video: expected ready, not-ready or fail, got \"" + o.video + "\"");
    if (sizeOpt->count() > 0) {
        std::string error;
        if (!ParseScreenSize(size, o.screenWidth, o.screenHeight, error)) return fail(error);
        // One --size sets both the headless screen and the window. Without it each pair keeps its
        // own default.
        o.windowWidth = o.screenWidth;
        o.windowHeight = o.screenHeight;
    }
    if (o.scene.empty()) return fail("--scene must not be empty");
    if (seedOpt->count() > 0) {
        // Reading into an unsigned number accepts no minus sign, so -1 is refused instead of
        // wrapping. The end test refuses trailing text, as in 12abc.
        const auto [end, ec] = std::from_chars(seed.data(), seed.data() + seed.size(), o.seed);
        if (ec != std::errc() || end != seed.data() + seed.size())
            return fail("--seed: expected a whole number from 0 to 18446744073709551615, got \"" + seed + "\"");
    }
    if (o.replayFile) {
        // Tests the raw texts, because o.presses is filled only further down.
        if (!presses.empty()) return fail("--replay plays the recorded presses; --press cannot be added");
        // Scene and video hold default values even when not given, so only the option count shows
        // that the user asked for them. The flags can be read directly.
        if (o.autoplay || o.soak || o.devHost || cli.count("--scene") > 0 || cli.count("--video") > 0)
            return fail(
                "--replay plays the recorded session; --scene, --autoplay, --soak, --dev-host and --video "
                "do not apply");
    }
    for (const std::string& p : presses) {
        engine::UiPressScript::Press press;
        std::string error;
        if (!engine::UiPressScript::Parse(p, press, error)) return fail("--press: " + error);
        // Keeps the order of the command line, so presses[i] remains the text of o.presses[i]. The
        // error for a late press below relies on that.
        o.presses.push_back(std::move(press));
    }

    // What the run can reach: a headless run steps FrameCount() frames, numbered from 1; a window
    // stops only after --frames, when given.
    const std::optional<std::int64_t> last =
        o.headless ? std::optional<std::int64_t>(o.FrameCount()) : o.frames;
    // FrameCount reads the rate, frames and seconds, so this has to follow their conversion. A
    // headless run of 2 s at 30 fps has 60 frames, and a press at frame 61 is refused. A window
    // given only --seconds has no value here and skips these checks.
    if (last) {
        const std::string lastText = std::to_string(*last);
        for (std::size_t i = 0; i < o.presses.size(); ++i) {
            // For a press that waits, this is the earliest frame it may happen. It can pass here
            // and still be waiting when the run ends.
            if (o.presses[i].frame > *last)
                return fail("--press " + presses[i] + ": frame " + std::to_string(o.presses[i].frame) +
                            " comes after the last frame of the run, " + lastText);
        }
        for (const std::int64_t at : o.screenshotAt) {
            if (at > *last)
                return fail("--screenshot-at " + std::to_string(at) +
                            ": comes after the last frame of the run, " + lastText);
        }
        // Without --screenshot-at the shot is of the last frame, which an empty run doesn't have.
        // An explicit frame is at least 1 and has already failed in the loop above.
        if (o.screenshot && o.screenshotAt.empty() && *last == 0)
            return fail("--screenshot: the run has no frame to shoot (0 frames)");
    }
    if (o.screenshot) {
        // Each side can be within its own limit and the area still too large: 16384 x 16384 is
        // 268,435,456 pixels against 67,108,864 allowed, while 16384 x 4096 just fits. Without a
        // screenshot the area isn't limited.
        const std::int64_t pixels = static_cast<std::int64_t>(o.screenWidth) * o.screenHeight;
        if (pixels > kMaxScreenshotPixels)
            return fail("--size: a screenshot holds at most " + std::to_string(kMaxScreenshotPixels) +
                        " pixels (8192 x 8192), " + std::to_string(o.screenWidth) + "x" +
                        std::to_string(o.screenHeight) + " is " + std::to_string(pixels));
    }
    options = std::move(o);
    return {true, 0};
}

} // namespace app
