#include "platform/DeviceId.h"

#include "platform/DeviceIdFixed.h"
#include "platform/DeviceIdSystem.h"
#include "platform/Log.h"
#include "platform/ServiceScope.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using engine::DeviceIdSystem;
using Origin = DeviceIdSystem::Origin;

class DeviceIdTest : public ::testing::Test {
protected:
    DeviceIdTest() {
        std::string pattern = (fs::temp_directory_path() / "blockrun-device-XXXXXX").string();
        root_ = mkdtemp(pattern.data());
    }
    ~DeviceIdTest() override { fs::remove_all(root_); }

    DeviceIdSystem::Options Options(std::map<std::string, std::string> env = {}, bool keep = true) const {
        DeviceIdSystem::Options o;
        if (keep) o.dataDir = root_;
        o.env = [env = std::move(env)](const char* name) -> std::optional<std::string> {
            auto it = env.find(name);
            if (it == env.end()) return std::nullopt;
            return it->second;
        };
        o.machineIdFile = root_ / "machine-id";
        return o;
    }
    void WriteMachineId(const std::string& text) const { std::ofstream(root_ / "machine-id") << text; }

    fs::path root_;
};

TEST_F(DeviceIdTest, EnvironmentWinsOverTheMachineId) {
    WriteMachineId("0123456789abcdef0123456789abcdef\n");
    DeviceIdSystem id(Options({{"BLOCKRUN_DEVICE_ID", " tester-7 \n"}}));
    EXPECT_EQ(id.Identifier(), "tester-7");
    EXPECT_EQ(id.origin(), Origin::Environment);
}

// Expected value from Python:
//   hmac.new(b'0123456789abcdef0123456789abcdef', b'blockrun device id v1', hashlib.sha256).hexdigest()[:32]
TEST_F(DeviceIdTest, MachineIdIsUsedOnlyThroughAnAppSpecificHash) {
    WriteMachineId("0123456789abcdef0123456789abcdef\n");
    DeviceIdSystem id(Options());
    EXPECT_EQ(id.Identifier(), "20fb2ca0c1c218cf7c7578752d97a297");
    EXPECT_EQ(id.origin(), Origin::MachineId);
    EXPECT_FALSE(fs::exists(root_ / DeviceIdSystem::kFileName));
}

TEST_F(DeviceIdTest, WithoutAMachineIdOneIdentifierIsGeneratedAndKept) {
    WriteMachineId("uninitialized\n"); // a first-boot placeholder, not an identity
    DeviceIdSystem first(Options());
    const std::string id = first.Identifier();
    EXPECT_EQ(first.origin(), Origin::StoredFile);
    EXPECT_EQ(id.size(), 32u);
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(first.Identifier(), id);

    struct stat info {};
    ASSERT_EQ(stat((root_ / DeviceIdSystem::kFileName).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    fs::remove(root_ / "machine-id");
    DeviceIdSystem second(Options());
    EXPECT_EQ(second.Identifier(), id);
    EXPECT_EQ(second.origin(), Origin::StoredFile);
    // Nothing but the kept file is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(root_), fs::directory_iterator()), 1);
}

TEST_F(DeviceIdTest, AnEmptyKeptFileIsReplaced) {
    std::ofstream(root_ / DeviceIdSystem::kFileName) << "  \n";
    DeviceIdSystem id(Options());
    const std::string value = id.Identifier();
    EXPECT_EQ(value.size(), 32u);
    EXPECT_EQ(DeviceIdSystem(Options()).Identifier(), value);
}

TEST_F(DeviceIdTest, NoPlaceToKeepItSaysSo) {
    engine::LogCapture log;
    DeviceIdSystem id(Options({}, false));
    EXPECT_EQ(id.Identifier().size(), 32u);
    EXPECT_EQ(id.origin(), Origin::GeneratedUnsaved);
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 1);
}

TEST(DeviceIdCurrent, InstalledSourceIsUsedUntilRemoved) {
    engine::DeviceIdFixed fixed("fixed-id");
    {
        engine::ServiceScope<engine::DeviceId> scope(fixed);
        EXPECT_EQ(engine::DeviceId::Current().Identifier(), "fixed-id");
    }
    EXPECT_NE(&engine::DeviceId::Current(), &fixed);
}

} // namespace
