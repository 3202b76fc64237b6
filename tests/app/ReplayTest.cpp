// Replays: every session leaves its last run in the data directory; `--replay FILE --headless`
// plays it again to the same report without changing a byte of the saved data; a bad or foreign
// file is refused, and a replay that goes another way names the first frame; `blockrun replay
// export/import` copy it out and in.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/ReplaySeed.h"
#include "platform/OutputFile.h"
#include "platform/Random.h"
#include "replay/Recording.h"
#include "support/Spawn.h"
#include "support/TempDirTest.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using testing_support::ReadWholeFile;

class ReplayTest : public testing_support::TempDirTest {
protected:
    ReplayTest() : TempDirTest("replay") {
        for (char** e = environ; *e; ++e)
            env_.emplace_back(*e);
    }
    testing_support::Spawned Run(std::vector<std::string> args) {
        args.insert(args.begin(), BLOCKRUN_EXE);
        return testing_support::Spawn(args, env_, dir_, 240);
    }
    std::string Data() const { return (dir_ / "data").string(); }
    fs::path LastRun() const { return dir_ / "data" / "last-run.replay"; }
    // Every file of the data directory with its bytes.
    std::map<std::string, std::string> DataFiles() const {
        std::map<std::string, std::string> files;
        for (const auto& e : fs::directory_iterator(dir_ / "data"))
            files[e.path().filename().string()] = ReadWholeFile(e.path());
        return files;
    }
    replay::Recording ReadLastRun() const {
        replay::Recording r;
        const replay::Recording::Decoded d = replay::Recording::Decode(ReadWholeFile(LastRun()), r);
        EXPECT_TRUE(d.ok()) << d.error;
        return r;
    }
    void Write(const fs::path& p, const std::string& bytes) {
        std::string error;
        ASSERT_TRUE(engine::OutputFile::Write(p, bytes, error)) << error;
    }
    std::vector<std::string> env_;
};

TEST(ReplaySeedTest, GivesTheSeedOfAnyState) {
    for (const std::uint64_t state :
         {0ull, 1ull, 0x853c49e6748fea9bull, 0xffffffffffffffffull, 0x8000000000000000ull}) {
        engine::Random::Seed(app::ReplaySeed::ForState(state));
        EXPECT_EQ(engine::Random::State(), state);
    }
}

// Record then replay: the same report, field for field, and the saved data untouched. The
// sessions cover the ways a session is steered: the bot, the menu's Play button and a run after
// it, restarts after game overs (coins banked, best score kept), and a revive for a saved life
// pressed by a waiting --press.
TEST_F(ReplayTest, ReplayOfARecordedSessionGivesTheSameReportAndChangesNoSavedData) {
    struct Session {
        const char* what;
        std::vector<std::string> args;
        int lives = 0;
        std::string giftDate; // a text key's value, when set
    };
    const Session sessions[] = {
        {"the bot", {"--scene", "main", "--autoplay", "--seconds", "40", "--seed", "4"}, 0, ""},
        {"menu, Play and a run", {"--scene", "menu", "--seconds", "30", "--press", "Play@20", "--seed", "2"}, 0, ""},
        {"restarts after game overs", {"--scene", "main", "--seconds", "40", "--soak", "--seed", "3"}, 0, ""},
        {"a revive pressed for a life", {"--scene", "main", "--seconds", "20", "--press", "SaveLife@1+"}, 1, ""},
        // The menu reads the text key at start; a value longer than any name must still replay.
        {"a long saved text", {"--scene", "menu", "--seconds", "2"}, 0, std::string(20000, '7')},
    };
    for (const Session& s : sessions) {
        SCOPED_TRACE(s.what);
        fs::remove_all(dir_ / "data");
        if (s.lives > 0) {
            const auto set =
                Run({"prefs", "--data-dir", Data(), "set-int", "Potatos", std::to_string(s.lives)});
            ASSERT_EQ(set.exitCode, 0) << set.err;
        }
        if (!s.giftDate.empty()) {
            const auto set =
                Run({"prefs", "--data-dir", Data(), "set-string", "LastGiftDateTime", s.giftDate});
            ASSERT_EQ(set.exitCode, 0) << set.err;
        }
        std::vector<std::string> args = {"--headless", "--data-dir", Data(), "--report", "recorded.json"};
        args.insert(args.end(), s.args.begin(), s.args.end());
        const auto recorded = Run(args);
        ASSERT_EQ(recorded.exitCode, 0) << recorded.err;
        ASSERT_TRUE(fs::exists(LastRun()));
        const auto before = DataFiles();

        const auto replayed =
            Run({"--replay", LastRun().string(), "--headless", "--report", "replayed.json"});
        EXPECT_EQ(replayed.exitCode, 0) << replayed.err;
        EXPECT_NE(replayed.out.find("the same as recorded"), std::string::npos) << replayed.out;
        nlohmann::json a = nlohmann::json::parse(ReadWholeFile(dir_ / "recorded.json"));
        // A soak's memory figures are the process's, not the run's.
        a.erase("rss_kb");
        a.erase("peak_rss_kb");
        const nlohmann::json b = nlohmann::json::parse(ReadWholeFile(dir_ / "replayed.json"));
        EXPECT_EQ(a, b);
        EXPECT_GT(a["state_hashes"].size(), 0u);
        EXPECT_TRUE(DataFiles() == before) << "the replay changed the saved data";
        if (s.lives > 0) {
            EXPECT_EQ(a["revives"], 1) << "the session should have revived once";
        }
        if (std::string(s.what) == "restarts after game overs") {
            EXPECT_GT(a["restarts"].get<int>(), 0);
        }
    }
}

// A game over's copy of the last run is written behind the frame; when that write fails, the
// failure is still told, not lost with its thread: here every write meets a directory where the
// file should be, at each game over and at the end.
TEST_F(ReplayTest, AFailedWriteAtAGameOverIsReported) {
    fs::create_directories(LastRun());
    const auto r = Run({"--headless", "--data-dir", Data(), "--report", "recorded.json", "--scene", "main",
                        "--seconds", "40", "--soak", "--seed", "3"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const nlohmann::json report = nlohmann::json::parse(ReadWholeFile(dir_ / "recorded.json"));
    const int gameOvers = report["restarts"].get<int>();
    ASSERT_GT(gameOvers, 0);
    std::size_t told = 0;
    for (std::size_t at = r.err.find("the last run's replay:"); at != std::string::npos;
         at = r.err.find("the last run's replay:", at + 1))
        ++told;
    EXPECT_GE(told, static_cast<std::size_t>(gameOvers) + 1) << r.err; // each game over and the end
    EXPECT_TRUE(fs::is_directory(LastRun()));
}

TEST_F(ReplayTest, BadFilesAreRefusedAndADifferentRunNamesItsFirstFrame) {
    ASSERT_EQ(Run({"--headless", "--data-dir", Data(), "--scene", "main", "--seconds", "3"}).exitCode, 0);
    const std::string good = ReadWholeFile(LastRun());
    std::string foreign = good;
    foreign[8] = 7;
    std::string flipped = good;
    flipped[flipped.size() / 2] ^= 1;
    const struct {
        const char* what;
        std::string bytes;
        const char* says;
    } bad[] = {
        {"truncated", good.substr(0, good.size() - 100), "truncated"},
        {"damaged", flipped, "damaged"},
        {"another version", foreign, "version 7"},
        {"not a replay", "BLOCKRUN REPORT\n", "not a Blockrun replay"},
    };
    for (const auto& b : bad) {
        Write(dir_ / "bad.replay", b.bytes);
        // Verified, or to be watched: refused before a window opens.
        for (const bool headless : {true, false}) {
            std::vector<std::string> args = {"--replay", (dir_ / "bad.replay").string()};
            if (headless) args.push_back("--headless");
            const auto r = Run(args);
            EXPECT_EQ(r.exitCode, 2) << b.what << ": " << r.err;
            EXPECT_NE(r.err.find(b.says), std::string::npos) << b.what << ": " << r.err;
        }
    }
    const auto missing = Run({"--replay", (dir_ / "none.replay").string(), "--headless"});
    EXPECT_EQ(missing.exitCode, 2) << missing.err;

    // A recording whose hash at frame 90 is not the run's: the replay names that frame.
    replay::Recording rec = ReadLastRun();
    ASSERT_GT(rec.hashes.size(), 100u);
    rec.hashes[89] ^= 1;
    Write(dir_ / "other.replay", rec.Encode());
    const auto differs = Run({"--replay", (dir_ / "other.replay").string(), "--headless"});
    EXPECT_EQ(differs.exitCode, 1) << differs.err;
    EXPECT_NE(differs.err.find("first differs at frame 90"), std::string::npos) << differs.err;
}

TEST_F(ReplayTest, ExportAndImportCopyTheLastRunAndCheckWhatTheyCopy) {
    ASSERT_EQ(Run({"--headless", "--data-dir", Data(), "--scene", "main", "--seconds", "2"}).exitCode, 0);
    const std::string first = ReadWholeFile(LastRun());

    auto exported = Run({"replay", "export", (dir_ / "copy.replay").string(), "--data-dir", Data()});
    ASSERT_EQ(exported.exitCode, 0) << exported.err;
    EXPECT_EQ(ReadWholeFile(dir_ / "copy.replay"), first);
    // Not over a directory or through a link.
    fs::create_directory(dir_ / "folder");
    EXPECT_EQ(Run({"replay", "export", (dir_ / "folder").string(), "--data-dir", Data()}).exitCode, 1);
    fs::create_symlink(dir_ / "copy.replay", dir_ / "link.replay");
    EXPECT_EQ(Run({"replay", "export", (dir_ / "link.replay").string(), "--data-dir", Data()}).exitCode, 1);
    EXPECT_EQ(ReadWholeFile(dir_ / "copy.replay"), first);

    // A newer run replaces the last one; importing the copy brings the first back.
    ASSERT_EQ(Run({"--headless", "--data-dir", Data(), "--scene", "main", "--seconds", "3"}).exitCode, 0);
    ASSERT_NE(ReadWholeFile(LastRun()), first);
    const std::string second = ReadWholeFile(LastRun());
    Write(dir_ / "broken.replay", first.substr(0, first.size() / 2));
    const auto refused = Run({"replay", "import", (dir_ / "broken.replay").string(), "--data-dir", Data()});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find("truncated"), std::string::npos) << refused.err;
    EXPECT_EQ(ReadWholeFile(LastRun()), second) << "a refused import must leave the last run";
    const auto imported = Run({"replay", "import", (dir_ / "copy.replay").string(), "--data-dir", Data()});
    EXPECT_EQ(imported.exitCode, 0) << imported.err;
    EXPECT_EQ(ReadWholeFile(LastRun()), first);

    EXPECT_EQ(Run({"replay", "export"}).exitCode, 2);
    EXPECT_EQ(Run({"replay", "rename", "x"}).exitCode, 2);
}

} // namespace
