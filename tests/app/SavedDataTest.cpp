// The saved data every run opens: installed while it lives, put back when it goes, refused or
// kept in memory when its directory cannot be used, and each fault of the store logged once.

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/HeadlessRun.h"
#include "app/Options.h"
#include "app/SavedData.h"
#include "persistence/ProtectedPrefs.h"
#include "platform/DeviceIdFixed.h"
#include "platform/DeviceIdSystem.h"
#include "platform/Log.h"
#include "platform/MemorySettingsStore.h"
#include "platform/ServiceScope.h"
#include "platform/SqliteSettingsStore.h"
#include "scenes/Scenes.h"
#include "support/TempDirTest.h"

namespace {

namespace fs = std::filesystem;

// Opens saved data on temporary directories, directly or through a headless run, and checks which
// settings store and device identity are then in force, what stays on disk and what is logged. The
// base fixture first installs a store and a device id of its own, so a test can tell the
// directory's services from the caller's and see the caller's return once the result leaves its
// block. The derived fixture controls where the identity comes from: its tests write records under
// a chosen identity, then open the directory and see whether those records are found.
class SavedDataTest : public testing_support::TempDirTest {
protected:
    SavedDataTest() : TempDirTest("saved-data-test") {}

    engine::LogCapture log_;
    // The caller's own store and device id, which the saved data replaces and puts back.
    engine::MemorySettingsStore ownStore_;
    engine::DeviceIdFixed ownDevice_{"own-device"};
    // Both scopes are declared after the objects they refer to. Members are destroyed in reverse
    // order, so the scopes end while the store and the device id still exist.
    engine::ServiceScope<engine::SettingsStore> ownStoreScope_{ownStore_};
    engine::ServiceScope<engine::DeviceId> ownDeviceScope_{ownDevice_};
};

TEST_F(SavedDataTest, InstallsTheDirectorysStoreAndIdentityAndPutsBackTheCallers) {
    const fs::path data = dir_ / "data";
    // The record identity is process-wide and is not held by the fixture's scopes, so the previous
    // value, which may be none, is kept here and handed back on the last line.
    const std::optional<std::string> previousRecordId = ProtectedPrefs::ExchangeDeviceId("own-record-id");
    {
        const app::SavedDataResult saved = app::OpenSavedData(data, app::NamedDataDir::MustBeUsable);
        ASSERT_TRUE(saved.data) << saved.error;
        EXPECT_EQ(saved.data->dir(), fs::absolute(data));
        ASSERT_NE(saved.data->store(), nullptr);
        // The test made no data directory beforehand, so the store is Created here; the second
        // opening below finds the same file and reports Opened.
        EXPECT_EQ(saved.data->store()->OpenState(), engine::SqliteSettingsStore::State::Created);
        EXPECT_EQ(engine::SettingsStore::Installed(), saved.data->store());
        // Records are named after the directory's identity, as `blockrun prefs` names them.
        std::string identity;
        // getline drops the line end, so the 32 characters counted next are the identity alone.
        std::getline(std::ifstream(data / engine::DeviceIdSystem::kFileName), identity);
        EXPECT_EQ(identity.size(), 32u);
        EXPECT_EQ(engine::DeviceId::Current().Identifier(), identity);
        EXPECT_EQ(ProtectedPrefs::DeviceId(), identity);
        ProtectedPrefs::SetInt("Coins", 7);
    }
    EXPECT_EQ(engine::SettingsStore::Installed(), &ownStore_);
    EXPECT_EQ(engine::DeviceId::Installed(), &ownDevice_);
    EXPECT_EQ(ProtectedPrefs::DeviceId(), "own-record-id");
    EXPECT_FALSE(ownStore_.Has(ProtectedPrefs::StoredName("Coins")));
    {
        const app::SavedDataResult again = app::OpenSavedData(data, app::NamedDataDir::MustBeUsable);
        ASSERT_TRUE(again.data) << again.error;
        EXPECT_EQ(again.data->store()->OpenState(), engine::SqliteSettingsStore::State::Opened);
        // The default is 0, so a 7 can come only from the record written during the first opening,
        // found again under the same identity.
        EXPECT_EQ(ProtectedPrefs::GetInt("Coins", 0), 7);
    }
    EXPECT_EQ(log_.CountLevel(engine::LogLevel::Error), 0);
    ProtectedPrefs::ExchangeDeviceId(previousRecordId);
}

TEST_F(SavedDataTest, ANamedDirectoryThatCannotBeUsedIsRefusedOrKeptInMemory) {
    const fs::path notADirectory = dir_ / "a-file";
    // A regular file stands where the directory should be. The temporary stream closes at the end
    // of the statement, so the byte is on disk before the opening.
    std::ofstream(notADirectory) << "x";

    const app::SavedDataResult refused = app::OpenSavedData(notADirectory, app::NamedDataDir::MustBeUsable);
    EXPECT_EQ(refused.data, nullptr);
    EXPECT_NE(refused.error.find("a-file"), std::string::npos) << refused.error;
    EXPECT_EQ(engine::SettingsStore::Installed(), &ownStore_);
    EXPECT_TRUE(log_.lines().empty()); // the caller reports the refusal

    {
        // With MayFallBack the same path gives a data object instead of a null one, but its
        // directory is empty and its store is null, so a user of store() has to allow for that.
        const app::SavedDataResult kept = app::OpenSavedData(notADirectory, app::NamedDataDir::MayFallBack);
        ASSERT_NE(kept.data, nullptr);
        EXPECT_TRUE(kept.error.empty());
        EXPECT_TRUE(kept.data->dir().empty());
        EXPECT_EQ(kept.data->store(), nullptr);
        // Nothing of its own is installed: progress goes to whatever store is current.
        EXPECT_EQ(engine::SettingsStore::Installed(), &ownStore_);
        EXPECT_EQ(engine::DeviceId::Installed(), &ownDevice_);
        // The log is not cleared between the two openings, so one line in total belongs to the
        // fallback alone.
        ASSERT_EQ(log_.lines().size(), 1u);
        EXPECT_NE(log_.lines()[0].text.find("progress is kept for this session only"), std::string::npos);
    }
    EXPECT_EQ(std::ifstream(notADirectory).get(), 'x');
}

TEST_F(SavedDataTest, AFaultyStoreAtStartIsLoggedOnceByTheStore) {
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas below can capture nothing and get the directory
        // as an argument.
        void (*fault)(const fs::path& data);
        engine::SqliteSettingsStore::State state;
    };
    // 4096 bytes of 'z' have no SQLite header, so the file opens as damaged and is Recovered; a
    // directory in the file's place cannot be opened as a database at all, which leaves
    // MemoryOnly.
    const Case cases[] = {
        {"damaged file",
         [](const fs::path& data) { std::ofstream(data / "prefs.sqlite") << std::string(4096, 'z'); },
         engine::SqliteSettingsStore::State::Recovered},
        {"store that cannot be opened",
         [](const fs::path& data) { fs::create_directories(data / "prefs.sqlite"); },
         engine::SqliteSettingsStore::State::MemoryOnly},
    };
    for (const Case& c : cases) {
        const fs::path data = dir_ / c.name;
        fs::create_directories(data);
        c.fault(data);
        // Cleared after the fault is planted and before the run opens, so the lines counted below
        // belong to this case's start.
        log_.Clear();
        app::Options o;
        o.headless = true;
        o.frames = 1;
        o.dataDir = data;
        app::HeadlessRun run(o, scenes::RegisterScenes);
        const app::HeadlessRun::OpenResult opened = run.Open();
        ASSERT_TRUE(opened.ok()) << c.name << ": " << opened.error;
        ASSERT_NE(engine::SettingsStore::Installed(), nullptr);
        // The cast holds only while the run's own SqliteSettingsStore is installed. Even the
        // MemoryOnly case keeps one installed, and the run lives until the end of the iteration.
        EXPECT_EQ(static_cast<engine::SqliteSettingsStore*>(engine::SettingsStore::Installed())->OpenState(),
                  c.state)
            << c.name;
        // Every error line at start is the store's own; the run adds no second report of it.
        int errors = 0;
        for (const auto& line : log_.lines()) {
            if (line.level != engine::LogLevel::Error) continue;
            ++errors;
            EXPECT_TRUE(line.text.starts_with("settings store ")) << c.name << ": " << line.text;
        }
        // Without this, a start that logged no error would pass the loop above unnoticed.
        EXPECT_GE(errors, 1) << c.name;
    }
}

// The identity the game picks at start decides which records it sees. Each case is a directory as a
// player may have it; the machine id is a file of the test's own.
class SavedIdentityTest : public SavedDataTest {
protected:
    static constexpr const char* kMachineId = "0123456789abcdef0123456789abcdef";

    void SetUp() override {
        SavedDataTest::SetUp();
        // Copied into a string before unsetenv, since the pointer from getenv need not stay valid
        // after the environment changes.
        if (const char* id = std::getenv("BLOCKRUN_DEVICE_ID")) previousEnvId_ = id;
        unsetenv("BLOCKRUN_DEVICE_ID");
        std::ofstream(dir_ / "machine-id") << kMachineId << '\n';
        data_ = dir_ / "data";
        fs::create_directories(data_);
    }
    void TearDown() override {
        // Put back only if it was set before; otherwise it stays unset, as it was found.
        if (previousEnvId_) setenv("BLOCKRUN_DEVICE_ID", previousEnvId_->c_str(), 1);
        SavedDataTest::TearDown();
    }
    // Passed to OpenSavedData so that the machine id is the one written in SetUp and not the
    // host's.
    engine::DeviceIdSystem::Options Sources() const {
        return {.machineIdFile = dir_ / "machine-id", .randomSource = "/dev/urandom"};
    }
    // Writes `coins` under the identity `id`, as an earlier game would have.
    void SaveCoinsUnder(const std::string& id, int coins) const {
        engine::SqliteSettingsStore store(data_);
        engine::ServiceScope<engine::SettingsStore> scope(store);
        // A record's stored name depends on the identity in force when it is written, so the
        // exchange must surround both writes and be undone afterwards.
        const std::optional<std::string> previous = ProtectedPrefs::ExchangeDeviceId(id);
        ProtectedPrefs::SetInt("Coins", coins);
        // A second record beside the coins; the lost-identity test relies on there being exactly
        // two.
        ProtectedPrefs::SetInt("Pigs", 3);
        ProtectedPrefs::ExchangeDeviceId(previous);
    }
    // Counts the error lines since the last Clear that contain the text; a line holding it twice
    // still counts once.
    int ErrorsNaming(const std::string& text) const {
        int n = 0;
        for (const auto& line : log_.lines()) {
            n += line.level == engine::LogLevel::Error && line.text.find(text) != std::string::npos ? 1 : 0;
        }
        return n;
    }

    fs::path data_;
    std::optional<std::string> previousEnvId_;
};

TEST_F(SavedIdentityTest, ALegacyDirectoryKeepsItsProgress) {
    // Earlier versions named the records with the machine id and kept no identity file, or kept
    // one from a time without a machine id and ignored it; an emptied file is repaired the same way.
    const std::string derived = engine::DeviceIdSystem::FromMachineId(kMachineId);
    // No file, a file with an identity that names no records, and a file whose first line is
    // empty.
    const std::optional<std::string> files[] = {std::nullopt, "random-from-before\n", "\n"};
    for (const std::optional<std::string>& file : files) {
        SCOPED_TRACE(file.value_or("no file"));
        // The opening rewrites the identity file, so each case starts from an empty directory.
        fs::remove_all(data_);
        fs::create_directories(data_);
        SaveCoinsUnder(derived, 4321);
        if (file) std::ofstream(data_ / engine::DeviceIdSystem::kFileName) << *file;
        log_.Clear();
        {
            const app::SavedDataResult saved =
                app::OpenSavedData(data_, app::NamedDataDir::MustBeUsable, Sources());
            ASSERT_TRUE(saved.data) << saved.error;
            // 4321 is readable only if the opening chose the derived identity, even when the file
            // named another.
            EXPECT_EQ(ProtectedPrefs::GetInt("Coins", 0), 4321);
        }
        std::string kept;
        std::getline(std::ifstream(data_ / engine::DeviceIdSystem::kFileName), kept);
        EXPECT_EQ(kept, derived);
        EXPECT_EQ(log_.CountLevel(engine::LogLevel::Error), 0);
    }
}

// The reverse of the legacy case: the records exist under the identity in the file, not under the
// one derived from this machine's id, and the file's identity is the one used.
TEST_F(SavedIdentityTest, ARestoredDirectoryPlaysOnAnotherMachine) {
    SaveCoinsUnder("identity-of-the-old-machine", 99);
    std::ofstream(data_ / engine::DeviceIdSystem::kFileName) << "identity-of-the-old-machine\n";
    const app::SavedDataResult saved = app::OpenSavedData(data_, app::NamedDataDir::MustBeUsable, Sources());
    ASSERT_TRUE(saved.data) << saved.error;
    EXPECT_EQ(ProtectedPrefs::GetInt("Coins", 0), 99);
    EXPECT_EQ(log_.CountLevel(engine::LogLevel::Error), 0);
}

TEST_F(SavedIdentityTest, RecordsOfAnotherIdentityAreToldOfAndSurviveTheGamesStart) {
    SaveCoinsUnder("an-identity-that-is-lost", 500);
    std::map<std::string, std::string> before;
    {
        // Reads the raw stored texts by names built from the lost identity, without making it
        // current. The block closes this store before the run opens the same directory.
        engine::SqliteSettingsStore store(data_);
        ASSERT_EQ(store.RecordCount(), 2u);
        for (const char* key : {"Coins", "Pigs"}) {
            const std::string name = ProtectedPrefs::StoredName(key, "an-identity-that-is-lost");
            before[name] = store.GetText(name);
        }
    }
    // The game's start writes its first-launch defaults (under new names) over a few frames.
    {
        app::Options o;
        o.headless = true;
        o.frames = 5;
        o.dataDir = data_;
        app::HeadlessRun run(o, scenes::RegisterScenes);
        ASSERT_TRUE(run.Open().ok());
        run.Run();
        // The log must name the directory once and the foreign identity once; a single line may
        // satisfy both counts.
        EXPECT_EQ(ErrorsNaming(data_.string()), 1);
        EXPECT_EQ(ErrorsNaming("another device identity"), 1);
    }
    engine::SqliteSettingsStore store(data_);
    // More than two records shows that the start did write, so the comparison below proves the old
    // ones were left alone by a run that saved its own.
    EXPECT_GT(store.RecordCount(), 2u);
    for (const auto& [name, value] : before)
        EXPECT_EQ(store.GetText(name), value) << name;
}

TEST_F(SavedIdentityTest, AFifoInPlaceOfTheIdentityDoesNotStopTheGame) {
    const fs::path fifo = data_ / engine::DeviceIdSystem::kFileName;
    // Opening a FIFO to read normally waits for a writer, and none ever comes here, so a plain
    // read of the identity would hang the test.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    {
        const app::SavedDataResult saved =
            app::OpenSavedData(data_, app::NamedDataDir::MustBeUsable, Sources());
        ASSERT_TRUE(saved.data) << saved.error;
        ProtectedPrefs::SetInt("Coins", 3);
        EXPECT_EQ(ProtectedPrefs::GetInt("Coins", 0), 3);
        EXPECT_EQ(ErrorsNaming(fifo.string()), 1);
        EXPECT_EQ(ErrorsNaming("for this session only"), 1);
    }
    // symlink_status looks at the entry without opening it; the FIFO must still be there, not
    // replaced by a regular file.
    EXPECT_TRUE(fs::is_fifo(fs::symlink_status(fifo)));
}

// Regression: a second game on the same directory started without a word.
TEST_F(SavedDataTest, ASecondGameOnTheSameDirectoryIsToldSo) {
    const fs::path data = dir_ / "data";
    // Counts over the whole log, which this test never clears, so the results are running totals:
    // 0 after the first opening, 1 after the second and still 1 after the last.
    const auto told = [this] {
        int n = 0;
        for (const auto& line : log_.lines())
            n += line.text.starts_with("another Blockrun is already running") ? 1 : 0;
        return n;
    };
    {
        const app::SavedDataResult first = app::OpenSavedData(data, app::NamedDataDir::MustBeUsable);
        ASSERT_TRUE(first.data) << first.error;
        EXPECT_EQ(told(), 0);
        // Opened while the first is still alive. It succeeds even under MustBeUsable: a directory
        // in use is reported, not refused.
        const app::SavedDataResult second = app::OpenSavedData(data, app::NamedDataDir::MustBeUsable);
        ASSERT_TRUE(second.data) << second.error;
        EXPECT_EQ(told(), 1);
    }
    // Both earlier openings ended with the block, so this one is alone and adds no line.
    const app::SavedDataResult alone = app::OpenSavedData(data, app::NamedDataDir::MustBeUsable);
    ASSERT_TRUE(alone.data) << alone.error;
    EXPECT_EQ(told(), 1);
}

} // namespace
