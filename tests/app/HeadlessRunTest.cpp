#include <atomic>
#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>
#include <unistd.h>

#include "app/HeadlessRun.h"
#include "app/Options.h"
#include "persistence/ProtectedPrefs.h"
#include "platform/Log.h"
#include "scenes/Scenes.h"
#include "support/TempDirTest.h"

namespace {

namespace fs = std::filesystem;

// A fresh data directory per case, removed afterwards.
class HeadlessRunTest : public testing_support::TempDirTest {
protected:
    HeadlessRunTest() : TempDirTest("app-test") {}

    /// A headless run of scene "main" with its own data directory `name`.
    app::Options Run(std::int64_t frames, const std::string& name = "data") const {
        app::Options o;
        o.headless = true;
        o.frames = frames;
        o.dataDir = dir_ / name;
        return o;
    }
    fs::path File(const std::string& name, const std::string& text) const {
        const fs::path p = dir_ / name;
        std::ofstream(p) << text;
        return p;
    }
    static nlohmann::json Play(const app::Options& o) {
        app::HeadlessRun run(o, scenes::RegisterScenes);
        const auto opened = run.Open();
        EXPECT_TRUE(opened.ok()) << opened.error;
        return run.Run().ToJson();
    }

    engine::LogCapture log_; // keeps the run's log lines off the test output
};

TEST_F(HeadlessRunTest, BadRequestsFailBeforeTheRun) {
    struct Case {
        const char* name;
        std::string script; // empty: no script file is made
        std::string scene;
        std::string expect;
    };
    const Case cases[] = {
        {"bad event", "10 press 100 200\n11 wiggle 1 2\n", "main", "line 2"},
        {"bad number", "# a comment\n\n5 move 1 x\n", "main", "line 3"},
        {"frames going back", "9 press 1 1\n3 release 1 1\n", "main", "line 2"},
        {"missing file", "", "main", "--input"},
        {"unknown scene", "1 press 1 1\n", "nowhere", "nowhere"},
    };
    for (const Case& c : cases) {
        app::Options o = Run(10, c.name);
        o.scene = c.scene;
        o.inputFile = c.script.empty() ? dir_ / "absent.txt" : File(std::string(c.name) + ".txt", c.script);
        app::HeadlessRun run(o, scenes::RegisterScenes);
        const auto opened = run.Open();
        EXPECT_EQ(opened.status, 2) << c.name;
        EXPECT_NE(opened.error.find(c.expect), std::string::npos) << c.name << ": " << opened.error;
        // Nothing was stepped and no saved data was made for a request that was refused.
        EXPECT_EQ(run.frames(), 0) << c.name;
        EXPECT_FALSE(fs::exists(dir_ / c.name / "prefs.sqlite")) << c.name;
    }
}

TEST_F(HeadlessRunTest, WithoutADataDirectoryTheRunGoesOnInMemoryUnlessOneWasNamed) {
    // No directory to be found: the run plays with its progress in memory and says so, as the
    // window does; a directory named with --data-dir that cannot be used is refused instead.
    struct SavedEnv {
        const char* name;
        std::optional<std::string> value;
    };
    std::vector<SavedEnv> saved;
    for (const char* name : {"BLOCKRUN_DATA_DIR", "XDG_DATA_HOME", "HOME"}) {
        const char* v = std::getenv(name);
        saved.push_back({name, v ? std::optional<std::string>(v) : std::nullopt});
        ::unsetenv(name);
    }
    engine::LogCapture log;
    {
        app::Options o = Run(30);
        o.dataDir.reset();
        app::HeadlessRun run(o, scenes::RegisterScenes);
        const auto opened = run.Open();
        EXPECT_TRUE(opened.ok()) << opened.error;
        run.Run();
        EXPECT_EQ(run.frames(), 30);
        auto logged = [&log](std::string_view part) {
            for (const auto& line : log.lines()) {
                if (line.text.find(part) != std::string::npos) return true;
            }
            return false;
        };
        EXPECT_TRUE(logged("progress is kept for this session only"));
        EXPECT_TRUE(logged("no host activity: adverts and host pages are skipped"));
    }
    for (const SavedEnv& e : saved) {
        if (e.value) ::setenv(e.name, e.value->c_str(), 1);
    }
    app::Options named = Run(30);
    named.dataDir = File("not-a-directory", "x");
    app::HeadlessRun run(named, scenes::RegisterScenes);
    const auto opened = run.Open();
    EXPECT_EQ(opened.status, 1);
    EXPECT_NE(opened.error.find("not-a-directory"), std::string::npos) << opened.error;
}

TEST_F(HeadlessRunTest, WithNoInputTheRunnerDiesAtTheFirstObstacleAndBanksOnce) {
    app::Options o = Run(900);
    o.reportFile = dir_ / "report.json";
    std::ostringstream out, err;
    ASSERT_EQ(app::RunHeadless(o, scenes::RegisterScenes, out, err), 0) << err.str();
    std::ifstream in(*o.reportFile);
    const nlohmann::json r = nlohmann::json::parse(in);

    const std::pair<const char*, nlohmann::json::value_t> fields[] = {
        {"frames", nlohmann::json::value_t::number_integer},   {"seconds", nlohmann::json::value_t::number_float},
        {"distance", nlohmann::json::value_t::number_float},   {"speed", nlohmann::json::value_t::number_float},
        {"coins_run", nlohmann::json::value_t::number_integer}, {"lives", nlohmann::json::value_t::number_integer},
        {"dead", nlohmann::json::value_t::boolean},            {"game_over", nlohmann::json::value_t::boolean},
        {"lane_x", nlohmann::json::value_t::number_float},     {"y", nlohmann::json::value_t::number_float},
        {"deaths", nlohmann::json::value_t::number_integer},   {"revives", nlohmann::json::value_t::number_integer},
        {"pickups", nlohmann::json::value_t::object},          {"seed", nlohmann::json::value_t::number_unsigned},
        {"scene", nlohmann::json::value_t::string},
    };
    for (const auto& [name, type] : fields) {
        ASSERT_TRUE(r.contains(name)) << name;
        // Whole numbers may come out signed or unsigned; both are integers.
        const auto t = r[name].type();
        const bool integer = type == nlohmann::json::value_t::number_integer ||
                             type == nlohmann::json::value_t::number_unsigned;
        if (integer)
            EXPECT_TRUE(r[name].is_number_integer()) << name;
        else
            EXPECT_EQ(t, type) << name;
    }
    EXPECT_EQ(r["frames"], 900);
    EXPECT_NEAR(r["seconds"].get<double>(), 15.0, 1e-3);
    EXPECT_EQ(r["scene"], "main");
    EXPECT_TRUE(r["dead"].get<bool>());
    EXPECT_TRUE(r["game_over"].get<bool>());
    EXPECT_EQ(r["deaths"], 1);
    EXPECT_EQ(r["revives"], 0);
    EXPECT_EQ(r["lives"], 0);
    EXPECT_NEAR(r["lane_x"].get<double>(), 0.0, 1e-3);
    EXPECT_GT(r["distance"].get<double>(), 0.5);
    EXPECT_LT(r["first_death_seconds"].get<double>(), 15.0);
    // The coins of the run went into the saved total once, and the best is this run's distance.
    EXPECT_EQ(r["coins_saved"], r["coins_run"]);
    EXPECT_NEAR(r["high_score"].get<double>(), r["distance"].get<double>(), 1e-4);
    int coins = 0;
    for (const auto& [tag, n] : r["pickups"].items())
        if (tag == "Coin") coins = n.get<int>();
    EXPECT_EQ(coins, r["coins_run"].get<int>());

    // Running on after the game over adds nothing to the saved coins.
    app::Options again = Run(900);
    const nlohmann::json second = Play(again);
    EXPECT_EQ(second["coins_saved"].get<int>(), 2 * r["coins_run"].get<int>()); // a second run banks its own
}

TEST_F(HeadlessRunTest, PauseAndContinueOnlyStopTheClock) {
    nlohmann::json plain = Play(Run(600, "plain"));
    app::Options paused = Run(660, "paused");
    paused.presses = {{"isPause", 120}, {"isContinue", 180}};
    nlohmann::json withPause = Play(paused);
    EXPECT_EQ(withPause["frames"], 660);
    // The pause frame itself still moves the runner (its time had already passed) but scores
    // nothing, as the runner skips its score while paused: the distance may lack that one frame,
    // and a speed-up due in the frames after it comes a frame later, which moves the runner, and
    // where it falls at its death, by a rounding step.
    const double frameScore = plain["speed"].get<double>() * 0.5 / 3.0 / 60.0;
    for (const char* key : {"distance", "first_death_distance", "high_score"}) {
        EXPECT_NEAR(plain[key].get<double>(), withPause[key].get<double>(), frameScore * 1.01) << key;
        plain.erase(key);
        withPause.erase(key);
    }
    EXPECT_NEAR(plain["y"].get<double>(), withPause["y"].get<double>(), 1e-5);
    plain.erase("y");
    withPause.erase("y");
    plain.erase("frames");
    withPause.erase("frames");
    EXPECT_EQ(plain, withPause);
}

TEST_F(HeadlessRunTest, AMissingButtonIsCountedNotPressed) {
    app::Options o = Run(30);
    o.presses = {{"SaveLife", 10}, {"isPause", 20}}; // no revive offer is up at frame 10
    app::HeadlessRun run(o, scenes::RegisterScenes);
    ASSERT_TRUE(run.Open().ok());
    const app::RunReport r = run.Run();
    EXPECT_EQ(run.missedPresses(), 1);
    EXPECT_NEAR(r.seconds, 20.0 / 60.0, 1e-4); // paused from frame 20 on
}

TEST_F(HeadlessRunTest, ReviveTakesALifeOnlyWhenPressed) {
    // Death comes at the first obstacle; the offer is up for two seconds from the next frame.
    const nlohmann::json first = Play(Run(900, "probe"));
    const auto deathFrame = static_cast<std::int64_t>(first["first_death_seconds"].get<double>() * 60.0 + 0.5);

    for (bool press : {false, true}) {
        app::Options o = Run(deathFrame + 60, press ? "pressed" : "waited");
        if (press) o.presses = {{"SaveLife", deathFrame + 30}};
        app::HeadlessRun run(o, scenes::RegisterScenes);
        ASSERT_TRUE(run.Open().ok());
        ProtectedPrefs::SetInt("Potatos", 1);
        const app::RunReport r = run.Run();
        EXPECT_EQ(r.deaths, 1) << press;
        EXPECT_EQ(run.missedPresses(), 0) << press;
        if (press) {
            EXPECT_EQ(r.revives, 1);
            EXPECT_EQ(r.lives, 0);
            EXPECT_FALSE(r.dead);
            EXPECT_FALSE(r.gameOver);
        } else {
            EXPECT_EQ(r.revives, 0);
            EXPECT_EQ(r.lives, 1);
            EXPECT_TRUE(r.dead);
            EXPECT_FALSE(r.gameOver); // still within the two-second offer
        }
    }
}

TEST_F(HeadlessRunTest, SameSeedAndInputGiveTheSameRun) {
    const fs::path script = File("swipes.txt",
                                 "100 press 540 700\n101 move 540 1000\n102 release 540 1000\n"
                                 "200 press 540 700\n201 move 240 700\n202 release 240 700\n");
    for (bool autoplay : {false, true}) {
        app::Options a = Run(1800, autoplay ? "a1" : "s1");
        a.seed = 7;
        a.inputFile = script;
        a.autoplay = autoplay;
        app::Options b = a;
        b.dataDir = dir_ / (autoplay ? "a2" : "s2");
        EXPECT_EQ(Play(a), Play(b)) << autoplay;
    }
}

TEST_F(HeadlessRunTest, TheBotKeepsRunning) {
    // A minute of play on two seeds: it must steer past every obstacle it meets.
    for (std::uint64_t seed : {2u, 5u}) {
        app::Options o = Run(3600, "bot" + std::to_string(seed));
        o.seed = seed;
        o.autoplay = true;
        const nlohmann::json r = Play(o);
        EXPECT_EQ(r["deaths"], 0) << "seed " << seed;
        EXPECT_FALSE(r["dead"].get<bool>()) << "seed " << seed;
        EXPECT_GT(r["distance"].get<double>(), 25.0) << "seed " << seed;
        EXPECT_GT(r["swipes"].get<int>(), 10) << "seed " << seed;
    }
}

} // namespace

namespace {

// Menu visits through the program's own --now: the gift ladder over consecutive days, a year's
// turn, a missed day and a clock moved back, all on one data directory.
TEST_F(HeadlessRunTest, MenuVisitsWithNowPayTheDailyGiftLadder) {
    struct Visit {
        const char* now;
        int gift; // coins the visit adds
    };
    const Visit visits[] = {
        {"2026-12-29T09:00:00", 300},  {"2026-12-30T23:59:00", 900},  {"2026-12-31T00:01:00", 1500},
        {"2027-01-01T12:00:00", 2000}, {"2027-01-02T08:00:00", 5000}, {"2027-01-03T08:00:00", 300},
        {"2027-01-03T20:00:00", 0},    // the same day again: nothing
        {"2027-01-05T08:00:00", 300},  // a missed day restarts the ladder
        {"2027-01-04T08:00:00", 300},  // the clock moved back restarts it too
    };
    int coins = 0;
    for (const Visit& v : visits) {
        app::Options o = Run(600);
        o.scene = "menu";
        o.now = v.now;
        const nlohmann::json r = Play(o);
        const int saved = r["coins_saved"].get<int>();
        EXPECT_EQ(saved - coins, v.gift) << v.now;
        coins = saved;
    }
}

// Regression: the report showed the coin total in memory as saved while the store was locked
// and the change never reached the disk; the change was then dropped at exit without a word.
TEST_F(HeadlessRunTest, ReportShowsTheSavedTotalsOnDiskAndTheExitNamesWhatWasNotSaved) {
    app::Options first = Run(600);
    first.scene = "menu";
    first.now = "2026-12-29T09:00:00";
    ASSERT_EQ(Play(first)["coins_saved"].get<int>(), 300);

    // Another program holds the store's write lock through the whole second visit.
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open((dir_ / "data" / "prefs.sqlite").c_str(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    app::Options second = first;
    second.now = "2026-12-30T09:00:00"; // the next day's gift: 900 more, kept in memory only
    log_.Clear();
    const nlohmann::json r = Play(second);
    sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    EXPECT_EQ(r["coins_saved"].get<int>(), 300);
    bool named = false;
    for (const auto& line : log_.lines())
        named = named || (line.text.find("not saved") != std::string::npos &&
                          line.text.find("\"Coins\"") != std::string::npos);
    EXPECT_TRUE(named);
}

} // namespace
