/*
 * Checks what the SQLite settings store leaves on disk and what it reports when the disk or the
 * file lets it down. Most tests write through one store, let it close at the end of a block, then
 * open a second one on the same directory, because only a fresh store shows what was really saved.
 * Damage is made by writing to the file directly, and write failures by an impossible path or a
 * file size limit. The fixture gives each test its own directory and a log capture, whose error
 * count shows that trouble is reported once and not per write.
 */
#include "platform/SqliteSettingsStore.h"

#include "platform/Log.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <csignal>
#include <fstream>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using engine::SqliteSettingsStore;
using State = SqliteSettingsStore::State;

class SqliteSettingsStoreTest : public ::testing::Test {
protected:
    SqliteSettingsStoreTest() {
        std::string pattern = (fs::temp_directory_path() / "blockrun-store-XXXXXX").string();
        dir_ = mkdtemp(pattern.data());
    }
    ~SqliteSettingsStoreTest() override { fs::remove_all(dir_); }

    fs::path File() const { return dir_ / SqliteSettingsStore::kFileName; }
    // Finds the file and also its "-wal" companion, since both names start with the prefix.
    // Directory order is unspecified, so callers must not rely on which comes first.
    std::vector<fs::path> MovedAside() const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(dir_)) {
            if (entry.path().filename().string().starts_with("prefs.sqlite.damaged-"))
                found.push_back(entry.path());
        }
        return found;
    }
    void WriteFile(const fs::path& path, const std::string& content) const {
        // The temporary stream is closed at the end of this statement, so the content is in the
        // file before a store opens it.
        std::ofstream(path, std::ios::binary) << content;
    }
    static std::string ReadFile(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    fs::path dir_;
    engine::LogCapture log_;
};

TEST_F(SqliteSettingsStoreTest, EverySetIsOnDiskWhenItReturns) {
    {
        SqliteSettingsStore store(dir_);
        EXPECT_EQ(store.OpenState(), State::Created);
        store.SetText("a", "1");
        store.SetText("b", "2");
        store.SetText("a", "3");
        store.Delete("b");
        // An empty text is a record of its own, not a deletion; Has("c") must still be true after
        // reopening.
        store.SetText("c", "");
        EXPECT_FALSE(store.LastWriteFailed());
    }
    SqliteSettingsStore reopened(dir_);
    EXPECT_EQ(reopened.OpenState(), State::Opened);
    EXPECT_EQ(reopened.GetText("a"), "3");
    EXPECT_FALSE(reopened.Has("b"));
    EXPECT_TRUE(reopened.Has("c"));
    reopened.DeleteAll();
    // The first store is still open here, so this second, read-only one shows that DeleteAll
    // reached the database without waiting for a close.
    EXPECT_FALSE(SqliteSettingsStore(dir_, SqliteSettingsStore::Mode::ReadOnly).Has("a"));
    EXPECT_EQ(log_.CountLevel(engine::LogLevel::Error), 0);
}

// Records written for the first time after a refresh take map nodes made ahead, and past them
// plain new ones: names and values longer and shorter than the nodes' room, set and modified,
// must read back and be on disk either way; a modifier that declines leaves the record.
TEST_F(SqliteSettingsStoreTest, NewRecordsAfterARefreshReadBackAndSurviveReopening) {
    // Eight more than the nodes made ahead, so the last records have to take plain new ones.
    const std::size_t count = SqliteSettingsStore::kRecordsAhead + 8;
    // The index at the end keeps names unique: 0 gives sixty n's and "0", 1 gives "k1", 3 is long
    // again.
    const auto name = [](std::size_t i) {
        return (i % 3 == 0 ? std::string(60, 'n') : std::string("k")) + std::to_string(i);
    };
    // Odd indexes give long texts: 1 gives 1 + 40 = 41 characters, 5 gives 0 + 40 = 40.
    const auto value = [](std::size_t i) { return std::string(i % 5 + (i % 2 ? 40 : 1), 'v'); };
    // A modifier gets null when the record does not exist, puts the new text in next, and returns
    // true to have it stored.
    const SqliteSettingsStore::Modifier append = [](const std::string* current, std::string& next) {
        next = current ? *current + "+" : std::string("new");
        return true;
    };
    const SqliteSettingsStore::Modifier decline = [](const std::string*, std::string&) { return false; };
    {
        SqliteSettingsStore store(dir_);
        store.Refresh();
        std::string after;
        for (std::size_t i = 0; i < count; ++i) {
            // Odd records are created by SetText and then modified; even ones are created by
            // Modify itself, which is why they end up as "new" without a "+".
            if (i % 2) {
                store.SetText(name(i), value(i));
                EXPECT_TRUE(store.Modify(name(i), append, after));
                EXPECT_EQ(after, value(i) + "+");
            } else {
                EXPECT_TRUE(store.Modify(name(i), append, after));
                EXPECT_EQ(after, "new");
            }
        }
        // Declining on an existing record still returns true and hands back its present text, so
        // the result does not tell whether anything changed.
        EXPECT_TRUE(store.Modify(name(1), decline, after));
        EXPECT_EQ(after, value(1) + "+");
        after = "stale";
        // With no record and a modifier that declines, Modify returns false, clears the output and
        // must not leave an empty record behind.
        EXPECT_FALSE(store.Modify("missing", decline, after));
        EXPECT_EQ(after, "");
        EXPECT_FALSE(store.Has("missing"));
        EXPECT_EQ(store.RecordCount(), count);
    }
    SqliteSettingsStore reopened(dir_);
    ASSERT_EQ(reopened.RecordCount(), count);
    for (std::size_t i = 0; i < count; ++i)
        EXPECT_EQ(reopened.GetText(name(i)), i % 2 ? value(i) + "+" : std::string("new")) << name(i);
    EXPECT_EQ(log_.CountLevel(engine::LogLevel::Error), 0);
}

// The process is killed right after the set returns: no destructor, no checkpoint, no Save().
TEST_F(SqliteSettingsStoreTest, AnAcknowledgedSetSurvivesTheProcessBeingKilled) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Held by a bare pointer and never deleted, so no destructor can do the saving.
        auto* store = new SqliteSettingsStore(dir_);
        store->SetText("Coins", "written before the kill");
        ::kill(::getpid(), SIGKILL);
        // Keeps the child from ever returning into the test runner, where it would go on running
        // tests as a second process.
        std::_Exit(1); // not reached
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Makes sure the child died by the signal; an ordinary exit would prove nothing about a kill.
    ASSERT_TRUE(WIFSIGNALED(status));
    SqliteSettingsStore reopened(dir_);
    EXPECT_EQ(reopened.GetText("Coins"), "written before the kill");
}

TEST_F(SqliteSettingsStoreTest, DamagedFileIsMovedAsideWithATimeStampAndAFreshStoreIsMade) {
    // A run of x's has no SQLite header, so the file cannot be taken for a database.
    const std::string garbage(4096, 'x');
    WriteFile(File(), garbage);
    // A log left beside a new database of the same name could be taken for that database's own, so
    // it has to move along with the damaged file.
    WriteFile(dir_ / "prefs.sqlite-wal", "stale log");
    {
        SqliteSettingsStore store(dir_);
        EXPECT_EQ(store.OpenState(), State::Recovered);
        ASSERT_TRUE(store.MovedAsidePath());
        EXPECT_TRUE(store.Writable());
        store.SetText("a", "1");
    }
    const auto aside = MovedAside();
    ASSERT_EQ(aside.size(), 2u); // the file and its log, kept side by side
    // Picks the database whichever way the directory was listed.
    const fs::path moved = aside[0].string().ends_with("-wal") ? aside[1] : aside[0];
    // prefs.sqlite.damaged-YYYYMMDDTHHMMSSZ
    EXPECT_EQ(moved.filename().string().size(), std::string("prefs.sqlite.damaged-20260101T000000Z").size());
    EXPECT_EQ(ReadFile(moved), garbage);
    EXPECT_EQ(log_.CountLevel(engine::LogLevel::Error), 1);

    {
        // Recovery happens once: the fresh store is an ordinary one at the next opening, with the
        // value set after the recovery.
        SqliteSettingsStore reopened(dir_);
        EXPECT_EQ(reopened.OpenState(), State::Opened);
        EXPECT_EQ(reopened.GetText("a"), "1");
    }
    // A second damage within the same second never overwrites the first copy.
    WriteFile(File(), std::string(4096, 'y'));
    SqliteSettingsStore third(dir_);
    EXPECT_EQ(third.OpenState(), State::Recovered);
    EXPECT_EQ(ReadFile(moved), garbage);
    // Two files from the first damage plus one from the second, which had no log beside it.
    EXPECT_EQ(MovedAside().size(), 3u);
}

// The header is right but the pages behind it are not: SQLite's own check finds it.
TEST_F(SqliteSettingsStoreTest, CorruptPagesBehindAValidHeaderCountAsDamage) {
    {
        SqliteSettingsStore store(dir_);
        // 100 values of 500 characters are 50,000 bytes, well past the 16,384 that the noise below
        // reaches, so the damage lands in pages that are in use.
        for (int i = 0; i < 100; ++i)
            store.SetText("key" + std::to_string(i), std::string(500, 'v'));
    }
    {
        // Opened for both reading and writing, because opening for output alone would empty the
        // file.
        std::fstream file(File(), std::ios::in | std::ios::out | std::ios::binary);
        // The first 4096 bytes, header included, stay as they were; the noise covers bytes 4096 to
        // 16383.
        file.seekp(4096);
        const std::string noise(3 * 4096, '\xA5');
        file.write(noise.data(), static_cast<std::streamsize>(noise.size()));
    }
    SqliteSettingsStore store(dir_);
    EXPECT_EQ(store.OpenState(), State::Recovered) << store.Problem();
    EXPECT_FALSE(store.Has("key1"));
    EXPECT_EQ(MovedAside().size(), 1u);
}

TEST_F(SqliteSettingsStoreTest, ForeignTableOfTheSameNameCountsAsDamage) {
    { SqliteSettingsStore store(dir_); }
    // Removed so that sqlite3_open below starts a new, empty database instead of finding the
    // store's own table.
    fs::remove(File());
    // A valid database whose prefs table has other columns.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(File().c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE prefs(x INTEGER)", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    SqliteSettingsStore store(dir_);
    EXPECT_EQ(store.OpenState(), State::Recovered);
    EXPECT_EQ(MovedAside().size(), 1u);
}

TEST_F(SqliteSettingsStoreTest, ReadOnlyModeReportsWithoutTouchingTheFile) {
    // Looking for a missing file must not create it, as the next line checks.
    EXPECT_EQ(SqliteSettingsStore(dir_, SqliteSettingsStore::Mode::ReadOnly).OpenState(), State::Missing);
    EXPECT_FALSE(fs::exists(File()));
    WriteFile(File(), std::string(2048, 'z'));
    SqliteSettingsStore store(dir_, SqliteSettingsStore::Mode::ReadOnly);
    // The same kind of garbage gives Recovered in the normal mode; read-only it is just reported,
    // and the file keeps its name and bytes.
    EXPECT_EQ(store.OpenState(), State::Damaged);
    EXPECT_FALSE(store.Problem().empty());
    EXPECT_TRUE(MovedAside().empty());
    EXPECT_EQ(ReadFile(File()), std::string(2048, 'z'));
}

TEST_F(SqliteSettingsStoreTest, UnwritableLocationKeepsValuesInMemoryAndLogsOnce) {
    // A directory that cannot exist (its parent is a file): opening fails as on a read-only disk.
    WriteFile(dir_ / "plain-file", "");
    SqliteSettingsStore store(dir_ / "plain-file" / "data");
    EXPECT_EQ(store.OpenState(), State::MemoryOnly);
    EXPECT_FALSE(store.Writable());
    for (int i = 0; i < 50; ++i)
        store.SetText("Coins", std::to_string(i));
    // Reads are served from memory, so the last of the 50 values, 49, is there though no write
    // succeeded.
    EXPECT_EQ(store.GetText("Coins"), "49");
    EXPECT_TRUE(store.LastWriteFailed());
    store.Save();
    // One error covers the failed opening, the 50 sets and the Save().
    EXPECT_EQ(log_.CountLevel(engine::LogLevel::Error), 1);
}

// A full disk, made real with a file size limit of 0 bytes: the write-ahead log cannot grow.
class FileSizeLimit {
public:
    FileSizeLimit() {
        getrlimit(RLIMIT_FSIZE, &saved_);
        // Must come before the limit is lowered: by default SIGXFSZ ends the process, while with
        // the signal ignored the write just fails with an error.
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit none = saved_;
        // Only the soft limit drops. The hard limit keeps its value, which lets Lift raise the
        // soft one again without special rights.
        none.rlim_cur = 0;
        setrlimit(RLIMIT_FSIZE, &none);
    }
    ~FileSizeLimit() { Lift(); }
    // Can be called more than once; the flag stops the destructor from restoring twice. The limit
    // goes back before the signal handler, so no write can meet the zero limit with the default
    // action in force.
    void Lift() {
        if (lifted_) return;
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
        lifted_ = true;
    }

private:
    rlimit saved_{};
    void (*previous_)(int) = nullptr;
    bool lifted_ = false;
};

TEST_F(SqliteSettingsStoreTest, FullDiskKeepsTheGameGoingAndCatchesUpAfterwards) {
    {
        SqliteSettingsStore store(dir_);
        store.SetText("saved", "before");
    }
    {
        SqliteSettingsStore store(dir_);
        ASSERT_EQ(store.OpenState(), State::Opened);
        {
            // The limit holds for the whole process, not just for the store, until this block
            // ends.
            FileSizeLimit full;
            store.SetText("saved", "during");
            for (int i = 0; i < 20; ++i)
                store.SetText("flood", std::string(1000, static_cast<char>('a' + i)));
            EXPECT_TRUE(store.LastWriteFailed());
            EXPECT_EQ(store.GetText("saved"), "during");
            // 21 failed sets, one error.
            EXPECT_EQ(log_.CountLevel(engine::LogLevel::Error), 1);
            // What is on disk did not change.
            SqliteSettingsStore onDisk(dir_, SqliteSettingsStore::Mode::ReadOnly);
            EXPECT_EQ(onDisk.GetText("saved"), "before");
            EXPECT_FALSE(onDisk.Has("flood"));
        }
        // The first set after the limit is lifted also writes what was held in memory, as the
        // reopened store shows for "saved" and "flood".
        store.SetText("after", "1");
        EXPECT_FALSE(store.LastWriteFailed());
    }
    SqliteSettingsStore reopened(dir_);
    EXPECT_EQ(reopened.GetText("saved"), "during");
    // The last of the 20 values wins: 'a' + 19 is 't'.
    EXPECT_EQ(reopened.GetText("flood"), std::string(1000, 'a' + 19));
    EXPECT_EQ(reopened.GetText("after"), "1");
    EXPECT_EQ(log_.CountLevel(engine::LogLevel::Error), 1);
}

TEST_F(SqliteSettingsStoreTest, FullDiskUntilExitLosesOnlyTheUnsavedChanges) {
    // An optional lets the limit begin after "saved" is on disk and outlast the store, which a
    // plain local in either block could not do.
    std::optional<FileSizeLimit> full;
    {
        SqliteSettingsStore store(dir_);
        store.SetText("saved", "before");
        full.emplace();
        store.SetText("saved", "during");
        store.SetText("new", "during");
    } // closed while the disk is still full
    full.reset();
    SqliteSettingsStore reopened(dir_);
    EXPECT_EQ(reopened.OpenState(), State::Opened);
    // The file keeps the last state that was written, neither damaged nor half updated.
    EXPECT_EQ(reopened.GetText("saved"), "before");
    EXPECT_FALSE(reopened.Has("new"));
}

} // namespace
