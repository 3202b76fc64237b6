// Saved data shared with other processes: a second writer (another game, `blockrun prefs`) never
// loses its changes to this one's read-modify-writes, a lock held by another program costs no
// frame more than a few milliseconds and loses nothing, simultaneous first starts on an empty
// directory all save, and what cannot be saved by the end is named.

#include "FaultFixture.h"

#include "meta/CoinTotal.h"
#include "persistence/ProtectedPrefs.h"
#include "platform/Log.h"
#include "platform/MemorySettingsStore.h"
#include "platform/SettingsStoreScope.h"
#include "platform/SqliteSettingsStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using engine::LogLevel;
using engine::SqliteSettingsStore;
using faults::ChildChecks;
using faults::TempDir;
using Seconds = std::chrono::duration<double>;

// The saved values as a fresh read of the file shows them.
struct OnDisk {
    explicit OnDisk(const fs::path& dir) : store(dir, SqliteSettingsStore::Mode::ReadOnly), scope(store) {}
    SqliteSettingsStore store;
    engine::SettingsStoreScope scope;
};

struct SecondWriterCase {
    const char* name;
    std::function<void()> change; // made by the first process after the second one wrote
    const char* key;
    float expected; // the key's value on disk afterwards
};

class SecondWriterTest : public ::testing::TestWithParam<SecondWriterCase> {
protected:
    TempDir dir_;
    faults::DeviceScope device_;
};

// The first process reads its totals, a second process on the same directory changes them, then
// the first makes its change: what is on disk is the second's value with the first's change on it.
TEST_P(SecondWriterTest, ChangesApplyToTheValueOnDiskNotToTheOneLastSeen) {
    {
        SqliteSettingsStore seed(dir_.path());
        engine::SettingsStoreScope scope(seed);
        ProtectedPrefs::SetInt("Coins", 300);
        ProtectedPrefs::SetInt("Pigs", 2);
        ProtectedPrefs::SetFloat("HighScore", 100.0f);
    }
    SqliteSettingsStore first(dir_.path());
    engine::SettingsStoreScope scope(first);
    ASSERT_EQ(ProtectedPrefs::GetInt("Coins"), 300);

    const std::string failures = faults::RunInChild([&]() -> std::string {
        SqliteSettingsStore second(dir_.path());
        engine::SettingsStoreScope inChild(second);
        ProtectedPrefs::SetInt("Coins", 1000);
        ProtectedPrefs::SetInt("Pigs", 10);
        ProtectedPrefs::SetFloat("HighScore", 5000.0f);
        ProtectedPrefs::SetInt("Potatos", 7);
        return second.LastWriteFailed() ? "the second writer could not save" : "";
    });
    ASSERT_EQ(failures, "");

    GetParam().change();
    EXPECT_FALSE(first.LastWriteFailed());
    // The first process now reads what the second saved, too.
    EXPECT_EQ(ProtectedPrefs::GetInt("Potatos"), 7);
    const float seen = ProtectedPrefs::GetFloat(GetParam().key);
    OnDisk disk(dir_.path());
    EXPECT_EQ(ProtectedPrefs::GetFloat(GetParam().key), GetParam().expected);
    EXPECT_EQ(seen, GetParam().expected);
}

const SecondWriterCase kSecondWriterCases[] = {
    // A game over, a mission reward, a gift: coins added to the total.
    {"CoinsAdded", [] { CoinTotal::Add(100); }, "Coins", 1100.0f},
    // A purchase this process would have refused on the total it last saw.
    {"CoinsSpent", [] { EXPECT_TRUE(CoinTotal::Spend(900)); }, "Coins", 100.0f},
    // A pickup counted.
    {"CounterIncremented", [] { ProtectedPrefs::AddInt("Pigs", 1, 0); }, "Pigs", 11.0f},
    // A mission paid or a level bought from the value this process saw, which the other moved on.
    {"ReplacedOnlyFromTheValueOnDisk", [] { EXPECT_FALSE(ProtectedPrefs::ReplaceInt("Pigs", 2, 3, 0)); }, "Pigs",
     10.0f},
    // A run that beat the best score this process saw but not the one on disk.
    {"BestScoreNotLowered", [] { ProtectedPrefs::MaxFloat("HighScore", 2000.0f, 0.0f); }, "HighScore",
     5000.0f},
};

INSTANTIATE_TEST_SUITE_P(Faults, SecondWriterTest, ::testing::ValuesIn(kSecondWriterCases),
                         [](const ::testing::TestParamInfo<SecondWriterCase>& p) {
                             return std::string(p.param.name);
                         });

TEST(SecondWriterRefreshTest, ARefreshShowsWhatAnotherProcessSavedAndNothingElseReadsTheDisk) {
    TempDir dir;
    faults::DeviceScope device;
    SqliteSettingsStore first(dir.path());
    engine::SettingsStoreScope scope(first);
    ProtectedPrefs::SetInt("Coins", 300);
    {
        SqliteSettingsStore second(dir.path());
        engine::SettingsStoreScope other(second);
        ProtectedPrefs::SetInt("Coins", 450);
    }
    EXPECT_EQ(ProtectedPrefs::GetInt("Coins"), 300); // reads come from memory
    first.Refresh();
    EXPECT_EQ(ProtectedPrefs::GetInt("Coins"), 450);
}

// Another program holds the file's write lock (as sqlite3 with BEGIN EXCLUSIVE would).
class LockHolder {
public:
    explicit LockHolder(const fs::path& file) {
        EXPECT_EQ(sqlite3_open(file.c_str(), &db_), SQLITE_OK);
        sqlite3_busy_timeout(db_, 5000);
        EXPECT_EQ(sqlite3_exec(db_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK)
            << sqlite3_errmsg(db_);
    }
    ~LockHolder() { Release(); }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

    /// Writes a record inside the held transaction.
    void Write(const std::string& name, const std::string& value) {
        sqlite3_stmt* s = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO prefs(name, value) VALUES(?1, ?2)", -1, &s,
                                     nullptr),
                  SQLITE_OK);
        sqlite3_bind_text(s, 1, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 2, value.c_str(), -1, SQLITE_TRANSIENT);
        EXPECT_EQ(sqlite3_step(s), SQLITE_DONE);
        sqlite3_finalize(s);
    }
    /// Commits and lets go.
    void Release() {
        if (db_ == nullptr) return;
        EXPECT_EQ(sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db_);
        db_ = nullptr;
    }

private:
    sqlite3* db_ = nullptr;
};

// The stored record of an integer as ProtectedPrefs writes it.
std::string StoredInt(const std::string& key, std::int32_t value) {
    engine::MemorySettingsStore memory;
    engine::SettingsStoreScope scope(memory);
    ProtectedPrefs::SetInt(key, value);
    return memory.GetText(ProtectedPrefs::StoredName(key));
}

class HeldLockTest : public ::testing::Test {
protected:
    void SetUp() override { faults::SeedClosed(dir_.path()); }

    TempDir dir_;
    faults::DeviceScope device_;
    engine::LogCapture log_;
};

// Regression: each write waited out the busy timeout (half a second) and then dropped its change
// to a value in memory, so a menu start took many seconds and the next write put back a stale
// total. The bound is loose on purpose: the writes must not wait, not be fast.
TEST_F(HeldLockTest, StartAndWritesDoNotWaitAndTheChangesAreReplayedOnTheDiskValueLater) {
    LockHolder holder(dir_.StoreFile());
    const auto start = std::chrono::steady_clock::now();
    SqliteSettingsStore store(dir_.path());
    engine::SettingsStoreScope scope(store);
    ASSERT_TRUE(store.Writable()) << store.Problem();
    for (int i = 0; i < 30; ++i)
        CoinTotal::Add(1);
    ProtectedPrefs::SetInt("Mute", 0);
    EXPECT_LT(Seconds(std::chrono::steady_clock::now() - start).count(), 3.0);
    EXPECT_TRUE(store.LastWriteFailed());
    EXPECT_EQ(ProtectedPrefs::GetInt("Coins"), 330); // the game sees its own changes
    EXPECT_EQ(log_.CountLevel(LogLevel::Error), 1);  // and the player is told once

    // The other program saves its own total and lets go; the kept changes go on top of it.
    holder.Write(ProtectedPrefs::StoredName("Coins"), StoredInt("Coins", 1000));
    holder.Release();
    store.Save();
    EXPECT_FALSE(store.LastWriteFailed());
    EXPECT_EQ(ProtectedPrefs::GetInt("Coins"), 1030);
    OnDisk disk(dir_.path());
    EXPECT_EQ(ProtectedPrefs::GetInt("Coins"), 1030);
    EXPECT_EQ(ProtectedPrefs::GetInt("Mute"), 0);
    EXPECT_EQ(faults::CheckSeedValues(), " Coins");
}

// Regression: changes that could not be written by the end were dropped without a word.
TEST_F(HeldLockTest, ChangesStillUnsavedAtTheEndAreNamed) {
    LockHolder holder(dir_.StoreFile());
    {
        SqliteSettingsStore store(dir_.path());
        engine::SettingsStoreScope scope(store);
        store.SetNameDescriber([](std::string_view name) {
            return name == ProtectedPrefs::StoredName("Coins") ? std::string("Coins") : std::string("other");
        });
        CoinTotal::Add(5);
        ProtectedPrefs::SetInt("Mute", 0);
        log_.Clear();
    }
    ASSERT_EQ(log_.lines().size(), 1u);
    const std::string& line = log_.lines()[0].text;
    EXPECT_NE(line.find("2 changes were not saved"), std::string::npos) << line;
    EXPECT_NE(line.find("Coins"), std::string::npos) << line;
    holder.Release();
    OnDisk disk(dir_.path());
    EXPECT_EQ(faults::CheckSeedValues(), "");
}

// Regression: games started at the same moment on an empty directory raced to create the file and
// switch it to the log; the losers got "database is locked" and played on without saving.
TEST(SimultaneousStartTest, EveryProcessStartingOnAnEmptyDirectorySaves) {
    TempDir dir;
    faults::DeviceScope device;
    constexpr int kProcesses = 6;
    int gate[2];
    ASSERT_EQ(pipe(gate), 0);
    std::vector<pid_t> children;
    std::vector<int> results;
    for (int i = 0; i < kProcesses; ++i) {
        int out[2];
        ASSERT_EQ(pipe(out), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(gate[1]);
            close(out[0]);
            char c;
            while (read(gate[0], &c, 1) < 0 && errno == EINTR) {
            }
            ChildChecks checks;
            {
                engine::LogCapture quiet;
                SqliteSettingsStore store(dir.path());
                engine::SettingsStoreScope scope(store);
                checks.Expect(store.Writable(), "not writable: " + store.Problem());
                ProtectedPrefs::SetString("Process" + std::to_string(i), "started");
                CoinTotal::Add(1);
            } // a change the race kept from the disk is saved here, at the end
            const std::string text = checks.Failures().empty() ? "ok" : checks.Failures();
            [[maybe_unused]] const ssize_t n = write(out[1], text.data(), text.size());
            std::_Exit(0);
        }
        close(out[1]);
        children.push_back(child);
        results.push_back(out[0]);
    }
    close(gate[0]);
    close(gate[1]); // all start now
    for (int i = 0; i < kProcesses; ++i) {
        std::string text;
        char buffer[512];
        ssize_t n = 0;
        while ((n = read(results[static_cast<std::size_t>(i)], buffer, sizeof buffer)) > 0)
            text.append(buffer, static_cast<std::size_t>(n));
        close(results[static_cast<std::size_t>(i)]);
        int status = 0;
        waitpid(children[static_cast<std::size_t>(i)], &status, 0);
        EXPECT_EQ(text, "ok") << "process " << i;
    }
    OnDisk disk(dir.path());
    EXPECT_EQ(ProtectedPrefs::GetInt("Coins"), kProcesses);
    for (int i = 0; i < kProcesses; ++i)
        EXPECT_EQ(ProtectedPrefs::GetString("Process" + std::to_string(i)), "started") << i;
}

} // namespace
