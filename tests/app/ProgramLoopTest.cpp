// The program, headless, walking the player's loop by its buttons: five round trips from the
// menu into a run and back, by pause then MENU, restarts while paused and after continuing,
// a revive then game over then RESTART, and game over then MENU. It must end on the menu with
// exit status 0, and every press must have found its button.

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include "support/Spawn.h"
#include "support/TempDirTest.h"

namespace {

namespace fs = std::filesystem;

class ProgramLoopTest : public testing_support::TempDirTest {
protected:
    ProgramLoopTest() : TempDirTest("loop-test") {}

    /// The environment of the test, less what would point the program at other data.
    static std::vector<std::string> Environment() {
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            if (entry.rfind("BLOCKRUN_", 0) != 0) env.push_back(entry);
        }
        return env;
    }

};

TEST_F(ProgramLoopTest, MenuAndRunFiveTimesOverByTheButtonsEndsOnTheMenu) {
    // A '+' waits until its button can be pressed: the pause button once the run has loaded,
    // the revive offer and game over whenever the runner (steered by nobody) meets an obstacle.
    const std::vector<std::string> presses = {
        "Play@5",          "isPause@100+",  "isMainMenu@130",                            // pause, MENU
        "Play@160",        "isPause@250+",  "isRestart@260",                             // restart paused
        "isPause@300+",    "isContinue@320", "isPause@350", "isRestart@360",             // and after continue
        "isPause@400+",    "isMainMenu@410",                                             // pause, MENU
        "Play@440",        "SaveLife@450+", "isRestart@460+",                            // revive, game over
        "isPause@480+",    "isMainMenu@490",                                             // restart, MENU
        "Play@520",        "isMainMenu@530+",                                            // game over, MENU
        "Play@560",        "isPause@600+",  "isMainMenu@610",                            // once more
    };
    std::vector<std::string> argv = {BLOCKRUN_EXE, "--headless", "--scene", "menu", "--frames", "6000",
                                     "--data-dir", (dir_ / "data").string(), "--report",
                                     (dir_ / "report.json").string(), "--press"};
    argv.insert(argv.end(), presses.begin(), presses.end());
    const testing_support::Spawned r = testing_support::Spawn(argv, Environment(), dir_);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err.find("--press"), std::string::npos) << "a press missed its button:\n" << r.err;

    std::ifstream in(dir_ / "report.json");
    const nlohmann::json report = nlohmann::json::parse(in);
    EXPECT_EQ(report["end_scene"], "menu");
    EXPECT_EQ(report["deaths"], 3);
    EXPECT_EQ(report["revives"], 1);
    EXPECT_EQ(report["lives"], 0) << "the one life of a first start was spent on the revive";
}

} // namespace
