// Saving that fails: a full disk (a file-size limit in a child process stands in for it) and a
// read-only data directory. The game goes on with its values in memory, each fault episode is
// logged once, nothing on disk changes, and a later start on a healthy disk has every value that
// was saved before the fault.

#include "FaultFixture.h"

#include "persistence/ProtectedPrefs.h"
#include "platform/Log.h"
#include "platform/SettingsStoreScope.h"
#include "platform/SqliteSettingsStore.h"

#include <gtest/gtest.h>

#include <csignal>
#include <map>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using engine::LogLevel;
using engine::SqliteSettingsStore;
using faults::ChildChecks;
using faults::TempDir;
using State = SqliteSettingsStore::State;

// Every file of a directory with its content.
std::map<std::string, std::string> Snapshot(const fs::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(dir))
        files[entry.path().filename().string()] = faults::ReadFile(entry.path());
    return files;
}

bool LimitFileSize(rlim_t bytes) {
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = bytes;
    return setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

class FullDiskTest : public ::testing::Test {
protected:
    TempDir dir_;
    faults::DeviceScope device_;
};

// The disk fills up in the middle of a burst of writes, frees up, and fills up again until exit.
TEST_F(FullDiskTest, TwoEpisodesAreLoggedOnceEachAndEveryAcknowledgedValueSurvives) {
    faults::SeedClosed(dir_.path());
    std::int32_t acknowledged = 0; // the last Coins value saved before the second episode
    const std::string failures = faults::RunInChild([&]() -> std::string {
        ChildChecks c;
        engine::LogCapture log;
        std::signal(SIGXFSZ, SIG_IGN); // writes past the limit fail with EFBIG instead
        SqliteSettingsStore store(dir_.path());
        engine::SettingsStoreScope scope(store);
        c.Expect(store.OpenState() == State::Opened, "store did not open: " + store.Problem());

        // Room for a few more commits only: the first writes of the burst succeed, then none.
        fs::path wal = dir_.StoreFile();
        wal += "-wal";
        c.Expect(LimitFileSize(std::max<std::uintmax_t>(fs::file_size(wal), fs::file_size(dir_.StoreFile())) +
                               16384),
                 "setrlimit");
        std::int32_t lastSaved = 300;
        int failed = 0;
        for (std::int32_t coins = 301; coins <= 400; ++coins) {
            ProtectedPrefs::SetString("Big", std::string(1500, static_cast<char>('a' + coins % 26)));
            ProtectedPrefs::SetInt("Coins", coins);
            if (store.LastWriteFailed()) {
                ++failed;
            } else {
                c.Expect(failed == 0, "a write succeeded after the disk was full");
                lastSaved = coins;
            }
            c.Expect(ProtectedPrefs::GetInt("Coins") == coins, "the game does not see its own value");
        }
        c.Expect(lastSaved > 300 && failed > 0, "the limit did not fill up mid-burst: last saved " +
                                                    std::to_string(lastSaved));
        c.Expect(log.CountLevel(LogLevel::Error) == 1,
                 "first episode: " + std::to_string(log.CountLevel(LogLevel::Error)) + " errors");
        {
            // What is on disk is what was acknowledged, nothing more.
            SqliteSettingsStore onDisk(dir_.path(), SqliteSettingsStore::Mode::ReadOnly);
            engine::SettingsStoreScope inspect(onDisk);
            c.Expect(ProtectedPrefs::GetInt("Coins") == lastSaved, "disk does not hold the last saved value");
            // Coins moved on; every other seed value stayed.
            c.Expect(faults::CheckSeedValues() == " Coins", "seed values changed on disk:" + faults::CheckSeedValues());
        }

        // Space again: the next set writes everything kept in memory.
        c.Expect(LimitFileSize(RLIM_INFINITY), "lift the limit");
        ProtectedPrefs::SetInt("Lives", 9);
        c.Expect(!store.LastWriteFailed(), "write after the disk freed up failed");
        const std::int32_t caughtUp = ProtectedPrefs::GetInt("Coins");

        // Full again until the process ends.
        c.Expect(LimitFileSize(0), "setrlimit 0");
        ProtectedPrefs::SetInt("Coins", 12345);
        ProtectedPrefs::SetInt("Lives", 1);
        c.Expect(store.LastWriteFailed(), "write on a full disk reported as saved");
        c.Expect(log.CountLevel(LogLevel::Error) == 2,
                 "two episodes: " + std::to_string(log.CountLevel(LogLevel::Error)) + " errors");
        if (c.Failures().empty()) return "acknowledged " + std::to_string(caughtUp);
        return c.Failures();
    });
    ASSERT_TRUE(failures.starts_with("acknowledged ")) << failures;
    acknowledged = std::stoi(failures.substr(13));
    EXPECT_EQ(acknowledged, 400); // the values kept in memory were caught up

    SqliteSettingsStore reopened(dir_.path());
    engine::SettingsStoreScope scope(reopened);
    EXPECT_EQ(reopened.OpenState(), State::Opened) << reopened.Problem();
    EXPECT_EQ(ProtectedPrefs::GetInt("Coins"), acknowledged);
    EXPECT_EQ(ProtectedPrefs::GetInt("Lives"), 9);
    EXPECT_EQ(ProtectedPrefs::GetString("Big"), std::string(1500, static_cast<char>('a' + 400 % 26)));
}

struct ReadOnlyCase {
    const char* name;
    bool liveLog;      // the last session was killed: its changes are still only in the log
    bool fileWritable; // the store's file itself may be written, only the directory may not
};

class ReadOnlyDataDirTest : public ::testing::TestWithParam<ReadOnlyCase> {
protected:
    void PlayFromReadOnlyDir(bool savedValuesVisible);

    TempDir dir_;
    faults::DeviceScope device_;
};

// As root, permissions do not bind: the child drops to the unprivileged user instead, for whom the
// root-owned directory is read-only.
void ReadOnlyDataDirTest::PlayFromReadOnlyDir(bool savedValuesVisible) {
    const ReadOnlyCase& param = GetParam();
    if (param.liveLog) {
        faults::SeedWithLiveLog(dir_.path());
    } else {
        faults::SeedClosed(dir_.path());
    }
    const bool root = geteuid() == 0;
    constexpr uid_t kNobody = 65534;
    for (const auto& entry : fs::directory_iterator(dir_.path())) {
        if (root) {
            ASSERT_EQ(chown(entry.path().c_str(), param.fileWritable ? kNobody : 0, 0), 0);
        } else if (!param.fileWritable) {
            fs::permissions(entry.path(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        }
        fs::permissions(entry.path(), fs::perms::others_read, fs::perm_options::add);
    }
    if (!root) fs::permissions(dir_.path(), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                               fs::perm_options::remove);
    const auto before = Snapshot(dir_.path());

    const std::string failures = faults::RunInChild([&]() -> std::string {
        if (root && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) return "cannot drop to uid 65534";
        ChildChecks c;
        engine::LogCapture log;
        SqliteSettingsStore store(dir_.path());
        engine::SettingsStoreScope scope(store);
        c.Expect(!store.Writable(), "store claims to be writable");
        if (savedValuesVisible) {
            c.Expect(faults::CheckSeedValues() == "",
                     "saved values not visible:" + faults::CheckSeedValues() + " (" + store.Problem() + ")");
        }
        for (std::int32_t coins = 301; coins <= 350; ++coins) {
            ProtectedPrefs::SetInt("Coins", coins);
            c.Expect(ProtectedPrefs::GetInt("Coins") == coins, "the game does not see its own value");
        }
        c.Expect(store.LastWriteFailed(), "a write into a read-only directory reported as saved");
        store.Save();
        c.Expect(log.CountLevel(LogLevel::Error) == 1,
                 std::to_string(log.CountLevel(LogLevel::Error)) + " errors logged, one expected");
        return c.Failures();
    });
    EXPECT_EQ(failures, "");

    EXPECT_EQ(Snapshot(dir_.path()), before);
    fs::permissions(dir_.path(), fs::perms::owner_all, fs::perm_options::add);
    for (const auto& entry : fs::directory_iterator(dir_.path())) {
        if (root) {
            ASSERT_EQ(chown(entry.path().c_str(), 0, 0), 0);
        }
        fs::permissions(entry.path(), fs::perms::owner_write, fs::perm_options::add);
    }
    SqliteSettingsStore healthy(dir_.path());
    engine::SettingsStoreScope scope(healthy);
    EXPECT_EQ(healthy.OpenState(), State::Opened) << healthy.Problem();
    EXPECT_EQ(faults::CheckSeedValues(), "");
}

TEST_P(ReadOnlyDataDirTest, GamePlaysFromMemoryAndNothingOnDiskChanges) {
    PlayFromReadOnlyDir(false);
}

// A store that cannot be written still has its saved values loaded. Regression: opening a
// write-ahead-log store in place needs to make or recover its shared-memory index in the read-only
// directory and failed, so the session started from defaults.
TEST_P(ReadOnlyDataDirTest, SavedValuesStayVisibleForTheSession) {
    PlayFromReadOnlyDir(true);
}

const ReadOnlyCase kReadOnlyCases[] = {
    {"ClosedStoreFileWritable", false, true},
    {"ClosedStoreFileReadOnly", false, false},
    {"KilledSessionFileWritable", true, true},
    {"KilledSessionFileReadOnly", true, false},
};

INSTANTIATE_TEST_SUITE_P(Faults, ReadOnlyDataDirTest, ::testing::ValuesIn(kReadOnlyCases),
                         [](const ::testing::TestParamInfo<ReadOnlyCase>& p) { return std::string(p.param.name); });

} // namespace
