// The saved data every run opens: installed while it lives, put back when it goes, refused or
// kept in memory when its directory cannot be used, and each fault of the store logged once.

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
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

class SavedDataTest : public testing_support::TempDirTest {
protected:
    SavedDataTest() : TempDirTest("saved-data-test") {}

    engine::LogCapture log_;
    // The caller's own store and device id, which the saved data replaces and puts back.
    engine::MemorySettingsStore ownStore_;
    engine::DeviceIdFixed ownDevice_{"own-device"};
    engine::ServiceScope<engine::SettingsStore> ownStoreScope_{ownStore_};
    engine::ServiceScope<engine::DeviceId> ownDeviceScope_{ownDevice_};
};

TEST_F(SavedDataTest, InstallsTheDirectorysStoreAndIdentityAndPutsBackTheCallers) {
    const fs::path data = dir_ / "data";
    const std::optional<std::string> previousRecordId = ProtectedPrefs::ExchangeDeviceId("own-record-id");
    const std::string identity =
        engine::DeviceIdSystem(engine::DeviceIdSystem::Options{.dataDir = data}).Identifier();
    {
        const app::SavedDataResult saved = app::OpenSavedData(data, app::NamedDataDir::MustBeUsable);
        ASSERT_TRUE(saved.data) << saved.error;
        EXPECT_EQ(saved.data->dir(), fs::absolute(data));
        ASSERT_NE(saved.data->store(), nullptr);
        EXPECT_EQ(saved.data->store()->OpenState(), engine::SqliteSettingsStore::State::Created);
        EXPECT_EQ(engine::SettingsStore::Installed(), saved.data->store());
        // Records are named after the directory's identity, as `blockrun prefs` names them.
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
        EXPECT_EQ(ProtectedPrefs::GetInt("Coins", 0), 7);
    }
    EXPECT_EQ(log_.CountLevel(engine::LogLevel::Error), 0);
    ProtectedPrefs::ExchangeDeviceId(previousRecordId);
}

TEST_F(SavedDataTest, ANamedDirectoryThatCannotBeUsedIsRefusedOrKeptInMemory) {
    const fs::path notADirectory = dir_ / "a-file";
    std::ofstream(notADirectory) << "x";

    const app::SavedDataResult refused = app::OpenSavedData(notADirectory, app::NamedDataDir::MustBeUsable);
    EXPECT_EQ(refused.data, nullptr);
    EXPECT_NE(refused.error.find("a-file"), std::string::npos) << refused.error;
    EXPECT_EQ(engine::SettingsStore::Installed(), &ownStore_);
    EXPECT_TRUE(log_.lines().empty()); // the caller reports the refusal

    {
        const app::SavedDataResult kept = app::OpenSavedData(notADirectory, app::NamedDataDir::MayFallBack);
        ASSERT_NE(kept.data, nullptr);
        EXPECT_TRUE(kept.error.empty());
        EXPECT_TRUE(kept.data->dir().empty());
        EXPECT_EQ(kept.data->store(), nullptr);
        // Nothing of its own is installed: progress goes to whatever store is current.
        EXPECT_EQ(engine::SettingsStore::Installed(), &ownStore_);
        EXPECT_EQ(engine::DeviceId::Installed(), &ownDevice_);
        ASSERT_EQ(log_.lines().size(), 1u);
        EXPECT_NE(log_.lines()[0].text.find("progress is kept for this session only"), std::string::npos);
    }
    EXPECT_EQ(std::ifstream(notADirectory).get(), 'x');
}

TEST_F(SavedDataTest, AFaultyStoreAtStartIsLoggedOnceByTheStore) {
    struct Case {
        const char* name;
        void (*fault)(const fs::path& data);
        engine::SqliteSettingsStore::State state;
    };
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
        log_.Clear();
        app::Options o;
        o.headless = true;
        o.frames = 1;
        o.dataDir = data;
        app::HeadlessRun run(o, scenes::RegisterScenes);
        const app::HeadlessRun::OpenResult opened = run.Open();
        ASSERT_TRUE(opened.ok()) << c.name << ": " << opened.error;
        ASSERT_NE(engine::SettingsStore::Installed(), nullptr);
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
        EXPECT_GE(errors, 1) << c.name;
    }
}

// Regression: a second game on the same directory started without a word.
TEST_F(SavedDataTest, ASecondGameOnTheSameDirectoryIsToldSo) {
    const fs::path data = dir_ / "data";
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
        const app::SavedDataResult second = app::OpenSavedData(data, app::NamedDataDir::MustBeUsable);
        ASSERT_TRUE(second.data) << second.error;
        EXPECT_EQ(told(), 1);
    }
    const app::SavedDataResult alone = app::OpenSavedData(data, app::NamedDataDir::MustBeUsable);
    ASSERT_TRUE(alone.data) << alone.error;
    EXPECT_EQ(told(), 1);
}

} // namespace
