// Something that is not a regular file where the store or its journal should be: a named pipe, a
// directory. Regression: SQLite and the header check opened a FIFO and blocked forever, the game
// and every `blockrun prefs` command with it. Now nothing goes through it: the game plays from
// memory, the command fails with a message naming the path, and nothing hangs.

#include "FaultFixture.h"

#include "persistence/PrefsCommand.h"
#include "persistence/ProtectedPrefs.h"
#include "platform/Log.h"
#include "platform/SettingsStoreScope.h"
#include "platform/SqliteSettingsStore.h"

#include <gtest/gtest.h>

#include <sstream>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using engine::SqliteSettingsStore;
using faults::ChildChecks;
using faults::TempDir;

struct NonRegularFile {
    const char* name;
    const char* suffix; // which of the store's files it stands in for
    bool fifo;          // a named pipe, else a directory
};

class NonRegularStoreTest : public ::testing::TestWithParam<NonRegularFile> {
protected:
    void SetUp() override {
        faults::SeedClosed(dir_.path());
        special_ = dir_.StoreFile();
        special_ += GetParam().suffix;
        fs::remove(special_);
        if (GetParam().fifo) {
            ASSERT_EQ(mkfifo(special_.c_str(), 0600), 0);
        } else {
            fs::create_directory(special_);
        }
    }
    bool StillThere() const {
        struct stat st {};
        return lstat(special_.c_str(), &st) == 0 &&
               (GetParam().fifo ? S_ISFIFO(st.st_mode) : S_ISDIR(st.st_mode));
    }

    TempDir dir_;
    faults::DeviceScope device_;
    fs::path special_;
};

// Each scenario runs in a child that an alarm ends if it blocks.
TEST_P(NonRegularStoreTest, GamePlaysFromMemoryAndCommandsFailWithAMessageWithoutBlocking) {
    const std::string failures = faults::RunInChild([&]() -> std::string {
        alarm(20);
        ChildChecks c;
        engine::LogCapture log;
        {
            SqliteSettingsStore store(dir_.path());
            engine::SettingsStoreScope scope(store);
            c.Expect(store.OpenState() == SqliteSettingsStore::State::MemoryOnly,
                     "store claims to be usable");
            c.Expect(store.Problem().find(special_.string()) != std::string::npos,
                     "problem: " + store.Problem());
            ProtectedPrefs::SetInt("Coins", 42);
            c.Expect(ProtectedPrefs::GetInt("Coins") == 42, "the game does not see its own value");
            c.Expect(store.LastWriteFailed(), "a write reported as saved");
            c.Expect(log.CountLevel(engine::LogLevel::Error) >= 1, "nothing logged");
        }
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"list"}, std::vector<std::string>{"set-int", "Coins", "5"}}) {
            std::vector<std::string> command = args;
            command.insert(command.end(), {"--data-dir", dir_.path().string()});
            std::ostringstream out;
            std::ostringstream err;
            const int status = RunPrefsCommand(command, out, err);
            c.Expect(status != 0, "prefs " + args[0] + " succeeded");
            c.Expect(err.str().find(special_.string()) != std::string::npos,
                     "prefs " + args[0] + " said: " + err.str());
        }
        return c.Failures();
    });
    EXPECT_EQ(failures, "");
    EXPECT_TRUE(StillThere());
    EXPECT_TRUE(dir_.MovedAside().empty());
}

const NonRegularFile kNonRegularFiles[] = {
    {"FifoAsTheStore", "", true},
    {"FifoAsTheLog", "-wal", true},
    {"DirectoryAsTheStore", "", false},
};

INSTANTIATE_TEST_SUITE_P(Faults, NonRegularStoreTest, ::testing::ValuesIn(kNonRegularFiles),
                         [](const ::testing::TestParamInfo<NonRegularFile>& p) {
                             return std::string(p.param.name);
                         });

} // namespace
