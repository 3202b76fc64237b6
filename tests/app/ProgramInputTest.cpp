// The program with a scripted pointer (--input): taps on the run's pause button and on Continue
// pause the run and nothing else, as the same run without them shows.

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/Spawn.h"
#include "support/TempDirTest.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

class ProgramInputTest : public testing_support::TempDirTest {
protected:
    ProgramInputTest() : TempDirTest("input-test") {}

    /// Runs `blockrun --headless --scene main` for `frames` frames with the pointer script
    /// `script`, in a data directory of its own; the report it wrote.
    nlohmann::json Play(const std::string& name, const std::string& script, int frames) {
        const fs::path input = dir_ / (name + ".txt");
        const fs::path report = dir_ / (name + ".json");
        std::ofstream(input) << script;
        std::vector<std::string> args = {
            BLOCKRUN_EXE, "--headless",           "--scene",  "main",
            "--input",    input.string(),         "--frames", std::to_string(frames),
            "--data-dir", (dir_ / name).string(), "--report", report.string()};
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e)
            env.emplace_back(*e);
        const testing_support::Spawned r = testing_support::Spawn(args, env, dir_);
        EXPECT_EQ(r.exitCode, 0) << name << ":\n" << r.err;
        std::ifstream in(report);
        EXPECT_TRUE(in.good()) << name << ": no report";
        if (!in) return {};
        return nlohmann::json::parse(in);
    }

};

TEST_F(ProgramInputTest, PointerTapsOnPauseAndContinueChangeNothingButTheFrameCount) {
    // Without input the runner meets the first obstacle some 5 seconds in; the pause comes
    // shortly before it, when a roll (what the taps would read as, top to middle of the
    // screen) would carry it under the obstacle and change the whole run.
    const nlohmann::json plain = Play("plain", "", 900);
    const std::string taps = "290 press 540 1805\n291 release 540 1805\n"  // the pause button
                             "350 press 540 1140\n351 release 540 1140\n"; // Continue
    const nlohmann::json paused = Play("paused", taps, 960);
    ASSERT_FALSE(plain.is_null());
    ASSERT_FALSE(paused.is_null());
    EXPECT_EQ(paused["frames"], 960);
    EXPECT_EQ(paused["seconds"], plain["seconds"]); // no game time passes while paused
    ASSERT_EQ(plain["deaths"], 1);
    ASSERT_GT(plain["first_death_seconds"].get<double>(), 291.0 / 60.0)
        << "the pause must come before the death";

    nlohmann::json a = plain, b = paused;
    // The frame the pause lands in has passed its time but scores nothing while paused.
    const double frameScore = plain["speed"].get<double>() * 0.5 / 3.0 / 60.0;
    for (const char* key : {"distance", "first_death_distance", "high_score"}) {
        EXPECT_NEAR(b[key].get<double>(), a[key].get<double>(), frameScore * 1.01) << key;
        a.erase(key);
        b.erase(key);
    }
    // The hashes hold the frame count, which the paused frames shift.
    for (const char* key : {"frames", "state_hashes"}) {
        a.erase(key);
        b.erase(key);
    }
    EXPECT_EQ(b, a);
}

} // namespace
