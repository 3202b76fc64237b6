// Start-up and frame timing: what counts as the first menu frame, the Play press and the first
// run frame, which frames the frame times leave out, and the JSON file.

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include "app/HeadlessRun.h"
#include "app/Options.h"
#include "app/Timing.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "scenes/Scenes.h"

namespace {

namespace fs = std::filesystem;
using Clock = app::Timing::Clock;
using std::chrono::milliseconds;

// A clock of our own: the process starts at t0, frames are shown at given milliseconds after it.
struct FakeRun {
    Clock::time_point t0 = Clock::time_point() + std::chrono::hours(1);
    app::Timing timing{t0};
    void Show(int atMs, std::string_view scene, bool play = false) {
        timing.FrameShown(scene, play, t0 + milliseconds(atMs));
    }
};

TEST(Timing, MenuThenPlayThenRun) {
    FakeRun run;
    run.Show(400, "menu"); // first menu frame 400 ms after start
    for (int t = 420; t <= 1400; t += 20)
        run.Show(t, "menu");
    run.Show(1420, "menu", true); // Play was in the input of the frame that began at 1400
    run.Show(1460, "menu", true); // loading
    run.Show(1500, "main");       // first run frame
    run.Show(1540, "main");
    const app::Timing::Summary s = run.timing.Summarize();
    ASSERT_TRUE(s.startToMenuMs && s.playToRunMs);
    EXPECT_DOUBLE_EQ(*s.startToMenuMs, 400.0);
    EXPECT_DOUBLE_EQ(*s.playToRunMs, 100.0);
    // Intervals that start a second or more after the first frame (1400 on): 20, 40, 40, 40.
    EXPECT_EQ(s.frames.count, 4u);
    EXPECT_DOUBLE_EQ(s.frames.medianMs, 40.0);
    EXPECT_DOUBLE_EQ(s.frames.p99Ms, 40.0);
    EXPECT_DOUBLE_EQ(s.frames.maxMs, 40.0);
    EXPECT_NEAR(s.frames.fps, 4.0 / 0.140, 1e-3);
    // By the scene each frame drew: the menu's 20 and 40, the run's 40 and 40.
    ASSERT_EQ(s.byScene.size(), 2u);
    EXPECT_EQ(s.byScene.at("menu").count, 2u);
    EXPECT_NEAR(s.byScene.at("menu").fps, 2.0 / 0.060, 1e-3);
    EXPECT_EQ(s.byScene.at("main").count, 2u);
    EXPECT_DOUBLE_EQ(s.byScene.at("main").medianMs, 40.0);
}

TEST(Timing, WhatWasNotSeenStaysUnset) {
    // A run that starts in the run scene has no menu frame and no Play press; a run scene frame
    // before any press does not count as the end of one.
    FakeRun run;
    run.Show(100, "main");
    run.Show(120, "main");
    app::Timing::Summary s = run.timing.Summarize();
    EXPECT_FALSE(s.startToMenuMs);
    EXPECT_FALSE(s.playToRunMs);
    EXPECT_EQ(s.frames.count, 0u); // all inside the first second

    // A press that never reaches the run scene leaves its time unset too.
    FakeRun stuck;
    stuck.Show(100, "menu");
    stuck.Show(120, "menu", true);
    s = stuck.timing.Summarize();
    ASSERT_TRUE(s.startToMenuMs);
    EXPECT_FALSE(s.playToRunMs);
}

TEST(Timing, PercentilesOfTheFrameTimes) {
    // 99 frames of 10 ms and one of 500 ms after the first second: the median stays at 10,
    // the 99th percentile too (nearest rank 99 of 100), the maximum shows the stall.
    FakeRun run;
    run.Show(0, "main");
    run.Show(1000, "main");
    int t = 1000;
    for (int i = 0; i < 99; ++i)
        run.Show(t += 10, "main");
    run.Show(t += 500, "main");
    app::Timing::Summary s = run.timing.Summarize();
    ASSERT_EQ(s.frames.count, 100u);
    EXPECT_DOUBLE_EQ(s.frames.medianMs, 10.0);
    EXPECT_DOUBLE_EQ(s.frames.p99Ms, 10.0);
    EXPECT_DOUBLE_EQ(s.frames.maxMs, 500.0);
    // One more stall puts two of 101 above the 99th percentile's rank.
    run.Show(t += 400, "main");
    s = run.timing.Summarize();
    EXPECT_DOUBLE_EQ(s.frames.p99Ms, 400.0);
    // An even count takes the median between the middle two.
    FakeRun even;
    even.Show(0, "main");
    even.Show(1000, "main");
    even.Show(1010, "main");
    even.Show(1040, "main");
    EXPECT_DOUBLE_EQ(even.timing.Summarize().frames.medianMs, 20.0);
}

class TimingFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        static std::atomic<int> serial{0};
        dir_ = fs::temp_directory_path() /
               ("blockrun-timing-test-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
    engine::LogCapture log_;
};

TEST_F(TimingFileTest, WritesNumbersAndNulls) {
    FakeRun run;
    run.Show(250, "menu");
    run.Show(1250, "menu");
    run.Show(1266, "menu");
    std::string error;
    ASSERT_TRUE(run.timing.Write(dir_ / "t.json", error)) << error;
    const nlohmann::json j = nlohmann::json::parse(std::ifstream(dir_ / "t.json"));
    EXPECT_DOUBLE_EQ(j.at("start_to_menu_ms").get<double>(), 250.0);
    EXPECT_TRUE(j.at("play_to_run_ms").is_null());
    EXPECT_EQ(j.at("frames").at("count").get<int>(), 1);
    EXPECT_DOUBLE_EQ(j.at("frames").at("median_ms").get<double>(), 16.0);
    EXPECT_DOUBLE_EQ(j.at("frames").at("p99_ms").get<double>(), 16.0);

    FakeRun empty;
    ASSERT_TRUE(empty.timing.Write(dir_ / "e.json", error)) << error;
    const nlohmann::json e = nlohmann::json::parse(std::ifstream(dir_ / "e.json"));
    EXPECT_TRUE(e.at("start_to_menu_ms").is_null());
    EXPECT_EQ(e.at("frames").at("count").get<int>(), 0);
    EXPECT_TRUE(e.at("frames").at("median_ms").is_null());

    error.clear();
    EXPECT_FALSE(run.timing.Write(dir_ / "no-such-dir" / "t.json", error));
    EXPECT_NE(error.find("no-such-dir"), std::string::npos) << error;
}

// The real menu: Play pressed at frame 5 shows from that frame on, and the run scene replaces
// the menu some frames later.
TEST_F(TimingFileTest, PlayPressedFollowsTheRealMenu) {
    app::Options o;
    o.headless = true;
    o.scene = "menu";
    o.frames = 120;
    o.dataDir = dir_ / "data";
    engine::UiPressScript::Press press;
    std::string error;
    ASSERT_TRUE(engine::UiPressScript::Parse("Play@5", press, error)) << error;
    o.presses.push_back(press);
    app::HeadlessRun run(o, scenes::RegisterScenes);
    std::optional<std::int64_t> pressedAt, runAt;
    run.SetFrameObserver([&](std::int64_t frame, engine::Scene& scene) {
        if (!pressedAt && app::Timing::PlayPressed(scene)) pressedAt = frame;
        if (!runAt && scene.name() == app::Timing::kRunScene) runAt = frame;
    });
    const auto opened = run.Open();
    ASSERT_TRUE(opened.ok()) << opened.error;
    ASSERT_NE(run.scene(), nullptr);
    EXPECT_EQ(run.scene()->name(), app::Timing::kMenuScene);
    EXPECT_FALSE(app::Timing::PlayPressed(*run.scene()));
    run.Run();
    ASSERT_TRUE(pressedAt);
    EXPECT_EQ(*pressedAt, 5);
    ASSERT_TRUE(runAt);
    EXPECT_GT(*runAt, *pressedAt);
}

} // namespace
