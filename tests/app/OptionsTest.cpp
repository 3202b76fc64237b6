/*
 * Checks how command-line arguments become run settings, and which argument lists are turned away.
 * The tests share one helper that runs the parser on a list of arguments and hands back its
 * verdict, the filled settings and the text it wrote. Accepted lines are then checked by setting
 * values and by what is derived from them, such as the frame count and screenshot names. Refused
 * lines are checked by exit code and, in most tables, by the error text. Nothing is carried from
 * one parse to the next, so the tests can run in any order.
 */
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/Options.h"
#include "platform/CommandLine.h"

namespace {

// Holds what one parse produced, returned by value so that a test can keep several side by side.
// The options are meaningful only when result.run is true, so tests read them after asserting
// that; err is printed with failed checks to show the parser's reason.
struct Parsed {
    app::ParseResult result;
    app::Options options;
    std::string out, err;
};

// The arguments start at the first option, without a program name. String streams stand in for the
// console, so a test can search the help text and the errors apart. The options start from their
// defaults on each call, which is what lets the tests of defaults pass a nearly empty list.
Parsed Parse(const std::vector<std::string>& args) {
    Parsed p;
    std::ostringstream out, err;
    p.result = app::ParseOptions(args, p.options, out, err);
    p.out = out.str();
    p.err = err.str();
    return p;
}

TEST(Options, ReadsEveryHeadlessSetting) {
    const Parsed p = Parse({"--headless", "--scene", "main", "--fps", "30", "--frames", "900", "--seed", "42",
                            "--data-dir", "/tmp/x", "--input", "in.txt", "--size", "720x1280", "--press",
                            "isPause@120", "--press", "isContinue@180", "--autoplay", "--report", "r.json"});
    // An assertion rather than an expectation: on a refusal the test stops here with the parser's
    // message, instead of going on to dereference settings that may not have been filled.
    ASSERT_TRUE(p.result.run) << p.err;
    const app::Options& o = p.options;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.scene, "main");
    EXPECT_EQ(o.fps, 30);
    // An explicit --frames is the count itself: 900 stays 900 although 30 fps is given too. The
    // rate matters only when the length comes in seconds.
    EXPECT_EQ(o.FrameCount(), 900);
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.dataDir->string(), "/tmp/x");
    EXPECT_EQ(o.inputFile->string(), "in.txt");
    EXPECT_EQ(o.screenWidth, 720);
    EXPECT_EQ(o.screenHeight, 1280);
    // The size must be settled before the elements are indexed. Presses keep the order of the
    // command line, and each is split at the '@': "isPause@120" gives operation "isPause" and
    // frame 120.
    ASSERT_EQ(o.presses.size(), 2u);
    EXPECT_EQ(o.presses[0].operation, "isPause");
    EXPECT_EQ(o.presses[0].frame, 120);
    EXPECT_EQ(o.presses[1].operation, "isContinue");
    EXPECT_TRUE(o.autoplay);
    EXPECT_EQ(o.reportFile->string(), "r.json");

    const Parsed menu = Parse({"--headless", "--scene", "menu", "--now", "2026-12-31T23:59:59", "--dev-host",
                               "--video", "not-ready"});
    ASSERT_TRUE(menu.result.run) << menu.err;
    // The time is kept as the text that was given. Its form and the calendar day are still checked
    // while parsing, as the bad values in RejectsBadCommandLines show.
    EXPECT_EQ(*menu.options.now, "2026-12-31T23:59:59");
    EXPECT_TRUE(menu.options.devHost);
    EXPECT_EQ(menu.options.video, "not-ready");

    // One screenshot keeps its name; several get their frame number before the extension.
    Parsed shots = Parse({"--headless", "--screenshot", "out/run.png", "--screenshot-at", "60"});
    ASSERT_TRUE(shots.result.run) << shots.err;
    EXPECT_EQ(shots.options.ScreenshotPath(60), "out/run.png");
    // With two frames asked for, one name could not serve both pictures, so frame 400 turns
    // "out/run.png" into "out/run-400.png". Frame 60 alone, above, left the name as it was.
    shots = Parse({"--headless", "--screenshot", "out/run.png", "--screenshot-at", "60", "--screenshot-at", "400"});
    ASSERT_TRUE(shots.result.run) << shots.err;
    EXPECT_EQ(shots.options.ScreenshotPath(400), "out/run-400.png");
}

TEST(Options, DefaultsAndSecondsToFrames) {
    Parsed p = Parse({"--headless"});
    ASSERT_TRUE(p.result.run) << p.err;
    EXPECT_EQ(p.options.scene, "main");
    EXPECT_EQ(p.options.fps, 60);
    EXPECT_EQ(p.options.screenWidth, 1080);
    EXPECT_EQ(p.options.screenHeight, 1920);
    EXPECT_FALSE(p.options.autoplay);
    EXPECT_EQ(p.options.FrameCount(), 600); // 10 s at 60 fps

    p = Parse({"--headless", "--seconds", "5", "--fps", "60"});
    ASSERT_TRUE(p.result.run);
    // Seconds times rate: 5 x 60 = 300.
    EXPECT_EQ(p.options.FrameCount(), 300);
    // 0.5 s at 25 fps is 12.5 frames, which has to come out as 13; cutting off the fraction would
    // give 12 and end the run short of the time asked for.
    p = Parse({"--headless", "--seconds", "0.5", "--fps", "25"});
    ASSERT_TRUE(p.result.run);
    EXPECT_EQ(p.options.FrameCount(), 13); // a part frame is still stepped

    // Without --headless only the data directory is accepted: the demo runs.
    p = Parse({"--data-dir", "/tmp/y"});
    ASSERT_TRUE(p.result.run) << p.err;
    EXPECT_FALSE(p.options.headless);
}

// The window takes its size, full screen, the bot, presses, a length and the timing file; --size
// sizes the window there and the input's screen when headless, each with its own default.
TEST(Options, WindowSettings) {
    Parsed p = Parse({});
    ASSERT_TRUE(p.result.run) << p.err;
    EXPECT_FALSE(p.options.headless);
    EXPECT_EQ(p.options.windowWidth, 540);
    EXPECT_EQ(p.options.windowHeight, 960);
    EXPECT_FALSE(p.options.fullscreen);
    EXPECT_FALSE(p.options.timingFile);
    EXPECT_FALSE(p.options.frames || p.options.seconds); // a window stays open until closed

    p = Parse({"--size", "360x640", "--fullscreen", "--autoplay", "--press", "Play@30", "--seconds", "60",
               "--timing", "t.json"});
    ASSERT_TRUE(p.result.run) << p.err;
    // This refers into p, so the assignment to p further down changes what it shows. The checks
    // after that read p.options directly.
    const app::Options& o = p.options;
    EXPECT_FALSE(o.headless);
    EXPECT_EQ(o.windowWidth, 360);
    EXPECT_EQ(o.windowHeight, 640);
    EXPECT_TRUE(o.fullscreen);
    EXPECT_TRUE(o.autoplay);
    ASSERT_EQ(o.presses.size(), 1u);
    EXPECT_EQ(o.presses[0].operation, "Play");
    EXPECT_EQ(o.presses[0].frame, 30);
    EXPECT_EQ(*o.seconds, 60.0);
    EXPECT_EQ(o.timingFile->string(), "t.json");

    p = Parse({"--frames", "500"});
    ASSERT_TRUE(p.result.run) << p.err;
    EXPECT_EQ(*p.options.frames, 500);

    // The same --size as a window run takes, but with --headless it lands in screenWidth and
    // screenHeight instead of windowWidth and windowHeight.
    p = Parse({"--headless", "--size", "720x1280", "--timing", "h.json"});
    ASSERT_TRUE(p.result.run) << p.err;
    EXPECT_EQ(p.options.screenWidth, 720);
    EXPECT_EQ(p.options.screenHeight, 1280);
    EXPECT_EQ(p.options.timingFile->string(), "h.json");
}

TEST(Options, HelpAndVersionExitCleanly) {
    Parsed p = Parse({"--help"});
    // A false run does not by itself mean an error: here the request was met by printing, so the
    // status is 0 and the text goes to out, not err.
    EXPECT_FALSE(p.result.run);
    EXPECT_EQ(p.result.exitCode, 0);
    for (const char* word : {"--headless", "--frames", "--seconds", "--seed", "--data-dir", "--input", "--size",
                             "--fullscreen", "--timing", "--press", "--autoplay", "--report", "prefs"})
        EXPECT_NE(p.out.find(word), std::string::npos) << word;
    p = Parse({"--version"});
    EXPECT_FALSE(p.result.run);
    EXPECT_EQ(p.result.exitCode, 0);
    EXPECT_NE(p.out.find("blockrun"), std::string::npos);
}

TEST(Options, RejectsBadCommandLines) {
    // Each row must fail as a whole, so it holds one fault and is otherwise acceptable; a second
    // fault would hide whether the first is still caught. The seed 18446744073709551616 is 2^64,
    // one more than an unsigned 64-bit number can hold.
    const std::vector<std::vector<std::string>> bad = {
        {"--seed", "10"},                                    // headless-only option without --headless
        {"--headless", "--fullscreen"},                      // a window-only option
        {"--timing", ""},
        {"--headless", "--frames", "10", "--seconds", "1"},  // both lengths
        {"--headless", "--frames", "-1"},
        {"--headless", "--frames", "ten"},
        {"--headless", "--seconds", "-2"},
        {"--headless", "--seconds", "nan"},
        {"--headless", "--fps", "0"},
        {"--headless", "--fps", "2"},                        // below the frame loop's cap
        {"--headless", "--size", "1080"},
        {"--headless", "--size", "0x1920"},
        {"--headless", "--size", "1080x-5"},
        {"--headless", "--size", "99999x10"},
        {"--headless", "--press", "isPause"},
        {"--headless", "--press", "@12"},
        {"--headless", "--press", "isPause@-3"},
        {"--headless", "--seed", "-4"},                       // not wrapped round to a huge seed
        {"--headless", "--seed", "18446744073709551616"},
        {"--headless", "--scene", ""},
        {"--data-dir", ""},
        {"--headless", "--now", "2026-02-30T10:00:00"},        // no such day
        {"--headless", "--now", "2026-12-22 10:00:00"},        // not the T form
        {"--headless", "--video", "maybe"},
        {"--headless", "--screenshot-at", "5"},                // a frame but no file
        {"--headless", "--screenshot", "a.png", "--screenshot-at", "0"},
        {"--bogus"},
    };
    for (const auto& args : bad) {
        const Parsed p = Parse(args);
        std::string joined;
        // The arguments are joined only to name the failing row in the messages.
        for (const auto& a : args) joined += a + " ";
        EXPECT_FALSE(p.result.run) << joined;
        EXPECT_EQ(p.result.exitCode, engine::CommandLine::kUsageError) << joined;
        EXPECT_FALSE(p.err.empty()) << joined;
    }
}

// Numbers are read in decimal, whatever digits lead them; anything else is refused, with the
// same status as every usage error.
TEST(Options, NumbersAreDecimalOnly) {
    struct Row {
        std::vector<std::string> args;
        bool accepted;
        std::string option; // the option the error names
    };
    // The refused forms include ones that common C conversions would take: strtod reads "0x1p2" as
    // 4 and also accepts "inf", and strtol skips the blank in " 5". An exponent is fine for
    // seconds, where "2e1" is 20, but not for a frame count. "86400001" is plain decimal, so it is
    // refused for its size, not its form.
    const std::vector<Row> rows = {
        {{"--frames", "010"}, true, ""}, // ten, not eight
        {{"--fps", "030", "--frames", "1"}, true, ""},
        {{"--seconds", "1.5"}, true, ""},
        {{"--seconds", "2e1"}, true, ""},
        {{"--frames", "0x10"}, false, "--frames"},
        {{"--frames", ""}, false, "--frames"},
        {{"--frames", " 5"}, false, "--frames"},
        {{"--frames", "+5"}, false, "--frames"},
        {{"--frames", "1e3"}, false, "--frames"},
        {{"--frames", "86400001"}, false, "--frames"},
        {{"--fps", "0x10"}, false, "--fps"},
        {{"--fps", ""}, false, "--fps"},
        {{"--fps", "60.0"}, false, "--fps"},
        {{"--seconds", "0x1p2"}, false, "--seconds"},
        {{"--seconds", ""}, false, "--seconds"},
        {{"--seconds", "inf"}, false, "--seconds"},
        {{"--seed", ""}, false, "--seed"}, // not the default seed
        {{"--seed", "0x10"}, false, "--seed"},
        {{"--screenshot", "a.png", "--frames", "20", "--screenshot-at", "0x5"}, false, "--screenshot-at"},
        {{"--screenshot", "a.png", "--frames", "20", "--screenshot-at", ""}, false, "--screenshot-at"},
        {{"--size", ""}, false, "--size"},
    };
    for (const Row& row : rows) {
        // --headless is put in front of each row because some of these options, --seed among them,
        // are refused without it, and the row would then fail for the wrong reason.
        std::vector<std::string> args = {"--headless"};
        args.insert(args.end(), row.args.begin(), row.args.end());
        const Parsed p = Parse(args);
        // Reads the first two arguments, so a row needs at least one option with its value.
        const std::string joined = row.args[0] + " \"" + row.args[1] + "\"";
        EXPECT_EQ(p.result.run, row.accepted) << joined << ": " << p.err;
        if (row.accepted) continue;
        EXPECT_EQ(p.result.exitCode, engine::CommandLine::kUsageError) << joined;
        // The error has to name the offending option, which shows that the row was refused for the
        // value under test and not for something else in the line.
        EXPECT_NE(p.err.find(row.option), std::string::npos) << joined << ": " << p.err;
    }
    // The table proves only that leading zeros are accepted; these lines prove the value. Read as
    // octal, "010" would be 8 and "030" would be 24.
    EXPECT_EQ(Parse({"--headless", "--frames", "010"}).options.FrameCount(), 10);
    EXPECT_EQ(Parse({"--headless", "--fps", "030"}).options.fps, 30);
    EXPECT_EQ(Parse({"--headless", "--seed", "010"}).options.seed, 10u);
    EXPECT_EQ(
        Parse({"--headless", "--screenshot", "a.png", "--screenshot-at", "010"}).options.screenshotAt.at(0),
        10);
}

// A press or a screenshot after the last frame would never happen; a screenshot larger than the
// machine can hold would fail late. Both are refused up front.
TEST(Options, FramesAndSizesTheRunCanReach) {
    struct Row {
        std::vector<std::string> args;
        bool accepted;
    };
    // Rows come in pairs on either side of a limit. The last frame itself can still be pressed or
    // shot, the next one cannot: at 30 fps the default 10 s make 300 frames, so 301 is too late. A
    // trailing '+' does not help when the first frame it could act in is already past the end. For
    // screenshots the limit is on pixels: 8192 x 8192 = 67108864 passes, and one more row of 8192
    // pixels does not.
    const std::vector<Row> rows = {
        {{"--headless", "--frames", "5", "--press", "isPause@5"}, true},
        {{"--headless", "--frames", "5", "--press", "isPause@6"}, false},
        {{"--headless", "--frames", "5", "--press", "isPause@6+"}, false},
        {{"--headless", "--seconds", "1", "--press", "isPause@60"}, true}, // 60 frames at 60 fps
        {{"--headless", "--seconds", "1", "--press", "isPause@61"}, false},
        {{"--headless", "--press", "isPause@600"}, true}, // the default 10 s
        {{"--headless", "--press", "isPause@601"}, false},
        {{"--headless", "--fps", "30", "--press", "isPause@301"}, false},
        {{"--headless", "--frames", "5", "--screenshot", "a.png", "--screenshot-at", "5"}, true},
        {{"--headless", "--frames", "5", "--screenshot", "a.png", "--screenshot-at", "6"}, false},
        {{"--headless", "--frames", "0", "--screenshot", "a.png"}, false}, // no frame to shoot
        {{"--press", "isPause@100000"}, true},                             // a window runs until closed
        {{"--frames", "5", "--press", "isPause@6"}, false},
        {{"--headless", "--size", "8192x8192", "--screenshot", "a.png"}, true},
        {{"--headless", "--size", "8192x8193", "--screenshot", "a.png"}, false},
        {{"--headless", "--size", "16384x16384", "--screenshot", "a.png"}, false},
        {{"--headless", "--size", "16384x16384"}, true}, // nothing drawn: the input's screen only
    };
    for (const Row& row : rows) {
        std::string joined;
        for (const auto& a : row.args)
            joined += a + " ";
        const Parsed p = Parse(row.args);
        EXPECT_EQ(p.result.run, row.accepted) << joined << ": " << p.err;
        if (!row.accepted) {
            EXPECT_EQ(p.result.exitCode, engine::CommandLine::kUsageError) << joined;
        }
    }
    // Four times the pixel limit, so the refusal must quote that limit for the user to know what
    // would fit.
    const Parsed big = Parse({"--headless", "--size", "16384x16384", "--screenshot", "a.png"});
    EXPECT_NE(big.err.find("67108864"), std::string::npos) << big.err; // the limit is named
}

// Every path option refuses an empty or blank value the same way, rather than taking the default.
TEST(Options, BlankPathsAreRefused) {
    // Five options by three values make 15 command lines. The tab and space value makes sure that
    // blank means any white space, not just an empty string.
    for (const char* option : {"--data-dir", "--report", "--screenshot", "--timing", "--input"}) {
        for (const char* value : {"", " ", "\t "}) {
            const Parsed p = Parse({"--headless", option, value});
            EXPECT_FALSE(p.result.run) << option << " \"" << value << "\"";
            EXPECT_EQ(p.result.exitCode, engine::CommandLine::kUsageError) << option;
            // The message is compared with the option's name in front, so one shared wording still
            // tells the user which path was left blank.
            EXPECT_NE(p.err.find(std::string(option) + ": expected a path, got an empty or blank value"),
                      std::string::npos)
                << p.err;
        }
    }
}

} // namespace
