#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/Options.h"

namespace {

struct Parsed {
    app::ParseResult result;
    app::Options options;
    std::string out, err;
};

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
    ASSERT_TRUE(p.result.run) << p.err;
    const app::Options& o = p.options;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.scene, "main");
    EXPECT_EQ(o.fps, 30);
    EXPECT_EQ(o.FrameCount(), 900);
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.dataDir->string(), "/tmp/x");
    EXPECT_EQ(o.inputFile->string(), "in.txt");
    EXPECT_EQ(o.screenWidth, 720);
    EXPECT_EQ(o.screenHeight, 1280);
    ASSERT_EQ(o.presses.size(), 2u);
    EXPECT_EQ(o.presses[0].operation, "isPause");
    EXPECT_EQ(o.presses[0].frame, 120);
    EXPECT_EQ(o.presses[1].operation, "isContinue");
    EXPECT_TRUE(o.autoplay);
    EXPECT_EQ(o.reportFile->string(), "r.json");

    const Parsed menu = Parse({"--headless", "--scene", "menu", "--now", "2026-12-31T23:59:59", "--dev-host",
                               "--video", "not-ready"});
    ASSERT_TRUE(menu.result.run) << menu.err;
    EXPECT_EQ(*menu.options.now, "2026-12-31T23:59:59");
    EXPECT_TRUE(menu.options.devHost);
    EXPECT_EQ(menu.options.video, "not-ready");

    // One screenshot keeps its name; several get their frame number before the extension.
    Parsed shots = Parse({"--headless", "--screenshot", "out/run.png", "--screenshot-at", "60"});
    ASSERT_TRUE(shots.result.run) << shots.err;
    EXPECT_EQ(shots.options.ScreenshotPath(60), "out/run.png");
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
    EXPECT_EQ(p.options.FrameCount(), 300);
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

    p = Parse({"--headless", "--size", "720x1280", "--timing", "h.json"});
    ASSERT_TRUE(p.result.run) << p.err;
    EXPECT_EQ(p.options.screenWidth, 720);
    EXPECT_EQ(p.options.screenHeight, 1280);
    EXPECT_EQ(p.options.timingFile->string(), "h.json");
}

TEST(Options, HelpAndVersionExitCleanly) {
    Parsed p = Parse({"--help"});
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
        for (const auto& a : args) joined += a + " ";
        EXPECT_FALSE(p.result.run) << joined;
        EXPECT_NE(p.result.exitCode, 0) << joined;
        EXPECT_FALSE(p.err.empty()) << joined;
    }
}

} // namespace
