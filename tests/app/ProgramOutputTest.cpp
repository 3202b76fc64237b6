// The program's standard output: when it cannot be written (a full disk, here /dev/full), the
// program says so and exits non-zero instead of reporting success.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/Spawn.h"
#include "support/TempDirTest.h"

// Runs the built program once for each of several command lines with its standard output sent to
// /dev/full, where writes fail as on a full disk, then checks the exit code and the message on
// standard error.
extern char** environ;

namespace {

class ProgramOutputTest : public testing_support::TempDirTest {
protected:
    ProgramOutputTest() : TempDirTest("program-output") {}
};

TEST_F(ProgramOutputTest, UnwritableStandardOutputFailsTheCommand) {
    if (!std::filesystem::is_character_file("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    const std::string data = (dir_ / "data").string();
    const std::vector<std::vector<std::string>> commands = {
        {"--help"},
        {"--version"},
        {"prefs", "--help"},
        {"prefs", "list", "--data-dir", data},
        {"--headless", "--scene", "menu", "--frames", "1", "--data-dir", data},
    };
    std::vector<std::string> env;
    // The environment list ends with a null pointer, which stops the loop; the child gets the same
    // variables as the test.
    for (char** e = environ; *e; ++e)
        env.emplace_back(*e);
    for (const auto& command : commands) {
        std::vector<std::string> argv = {BLOCKRUN_EXE};
        argv.insert(argv.end(), command.begin(), command.end());
        const testing_support::Spawned r = testing_support::Spawn(argv, env, dir_, 60, "/dev/full");
        // The first and last arguments identify the failing command, so {"prefs", "--help"} prints
        // as "prefs --help".
        EXPECT_EQ(r.exitCode, 1) << command[0] << " " << command.back() << ":\n" << r.err;
        EXPECT_NE(r.err.find("cannot write the standard output"), std::string::npos) << r.err;
    }
}

} // namespace
