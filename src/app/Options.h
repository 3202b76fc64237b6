#pragma once
// The command line of the program: the window's and the headless run's settings, the demo that
// runs when no window can be opened, and the usual --help and --version. `blockrun prefs ...` is handled
// before these options are looked at (see main.cpp).

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "platform/UiPressScript.h"

namespace app {

/// What the program was asked to do and with which settings.
struct Options {
    /// Steps a scene with a fixed frame time as fast as possible (--headless).
    bool headless = false;
    /// Name of the scene to run (--scene).
    std::string scene = "main";
    /// Frames per second of game time; each frame lasts 1/fps seconds (--fps).
    int fps = 60;
    /// Number of frames to step (--frames); wins over `seconds` (the two exclude each other).
    /// A window closes after this many frames.
    std::optional<std::int64_t> frames;
    /// Seconds to step, turned into frames at `fps` (--seconds). A window closes after this many
    /// seconds of real time.
    std::optional<double> seconds;
    /// Seed of the random source (--seed).
    std::uint64_t seed = 1;
    /// Data directory given on the command line (--data-dir); otherwise the usual lookup.
    std::optional<std::filesystem::path> dataDir;
    /// Scripted pointer input (--input).
    std::optional<std::filesystem::path> inputFile;
    /// Screen size in pixels the input state of a headless run reports (--size WxH).
    int screenWidth = 1080;
    int screenHeight = 1920;
    /// Size of the window in screen coordinates (--size WxH, the same option).
    int windowWidth = 540;
    int windowHeight = 960;
    /// Opens the window full screen at the desktop's resolution (--fullscreen).
    bool fullscreen = false;
    /// Where the start-up and frame timing goes as JSON at the end (--timing), window or headless.
    std::optional<std::filesystem::path> timingFile;
    /// Button presses by operation name and frame (--press NAME@FRAME, repeatable).
    std::vector<engine::UiPressScript::Press> presses;
    /// Lets the autoplay bot play (--autoplay).
    bool autoplay = false;
    /// Keeps playing for the whole run: restarts after each game over and samples the resident
    /// memory every minute of game time into the report (--soak).
    bool soak = false;
    /// Where the JSON report goes at the end (--report).
    std::optional<std::filesystem::path> reportFile;
    /// The local date and time the whole process sees instead of the device clock (--now).
    std::optional<std::string> now;
    /// Installs the development host activity, which logs every call (--dev-host).
    bool devHost = false;
    /// Offscreen screenshots of the run, PNG (--screenshot FILE.png), at the frames of
    /// `screenshotAt` (--screenshot-at FRAME, repeatable; the last frame when none is given).
    std::optional<std::filesystem::path> screenshot;
    std::vector<std::int64_t> screenshotAt;
    /// Where the screenshot of `frame` goes: `screenshot` itself for a single frame, otherwise
    /// the frame number added before the extension (shot.png → shot-120.png).
    std::filesystem::path ScreenshotPath(std::int64_t frame) const;
    /// How the rewarded-video stand-in answers: "ready", "not-ready" or "fail" (--video).
    std::string video = "ready";
    /// A replay to play in the window or, with --headless, to verify (--replay FILE).
    std::optional<std::filesystem::path> replayFile;

    /// Frames the run steps: `frames`, else `seconds` × `fps` rounded up, else 10 seconds' worth.
    std::int64_t FrameCount() const;
};

/// Seconds a headless run lasts when neither --frames nor --seconds is given.
inline constexpr double kDefaultRunSeconds = 10.0;
/// Report file of the demo (written in the current directory).
inline constexpr const char* kDemoReportFile = "blockrun-report.json";
/// The demo's screenshot, drawn offscreen at kDemoScreenshotFrame (when this build can draw).
inline constexpr const char* kDemoScreenshotFile = "blockrun-demo.png";
inline constexpr std::int64_t kDemoScreenshotFrame = 480;

/// Result of reading the command line.
struct ParseResult {
    /// The options are complete and the program should go on to run them.
    bool run = false;
    /// Exit status when `run` is false: 0 after --help or --version, engine::CommandLine::kUsageError
    /// for every usage error.
    int exitCode = 0;
};

/// Reads `args` (without the program name). Help and version text go to `out`, errors to `err`.
ParseResult ParseOptions(const std::vector<std::string>& args, Options& options, std::ostream& out,
                         std::ostream& err);

/// Parses "WxH" (two whole numbers from 1 to 16384); false with `error` set otherwise.
bool ParseScreenSize(const std::string& text, int& width, int& height, std::string& error);

/// The options of the demo that runs when no window can be opened: the bot plays scene "main"
/// headless for a few seconds at 540 x 960, the report goes to kDemoReportFile and a screenshot
/// to kDemoScreenshotFile.
Options DemoOptions();

/// The program's version text.
const char* VersionText();

} // namespace app
