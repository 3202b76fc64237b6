// A headless run borrows the process-wide services: whether Open succeeds, fails before it
// installs anything or fails after, destroying the run leaves the caller's own services current.

#include <atomic>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "app/HeadlessRun.h"
#include "app/Options.h"
#include "persistence/ProtectedPrefs.h"
#include "platform/Audio.h"
#include "platform/ClockFixed.h"
#include "platform/DevHostActivity.h"
#include "platform/DeviceIdFixed.h"
#include "platform/Log.h"
#include "platform/MemorySettingsStore.h"
#include "platform/RewardedVideoStandIn.h"
#include "platform/SceneManager.h"
#include "platform/ServiceScope.h"
#include "scenes/Scenes.h"

namespace {

namespace fs = std::filesystem;
using app::HeadlessRun;

// One service of each kind installed by the caller, and the record-naming identity it set.
class OwnServices {
public:
    OwnServices() : previousRecordId_(ProtectedPrefs::ExchangeDeviceId("own-record-id")) {}
    ~OwnServices() { ProtectedPrefs::ExchangeDeviceId(std::move(previousRecordId_)); }
    OwnServices(const OwnServices&) = delete;
    OwnServices& operator=(const OwnServices&) = delete;

    /// The names of the caller's services that are not current now.
    std::vector<std::string> Replaced() const {
        std::vector<std::string> replaced;
        if (engine::SettingsStore::Installed() != &store_) replaced.push_back("store");
        if (engine::AudioBackend::Installed() != &audio_) replaced.push_back("audio");
        if (engine::Clock::Installed() != &clock_) replaced.push_back("clock");
        if (engine::DeviceId::Installed() != &device_) replaced.push_back("device id");
        if (engine::HostActivity::Installed() != &host_) replaced.push_back("host");
        if (engine::RewardedVideo::Installed() != &video_) replaced.push_back("video");
        if (ProtectedPrefs::DeviceId() != "own-record-id") replaced.push_back("record id");
        return replaced;
    }

private:
    engine::MemorySettingsStore store_;
    engine::RecordingAudioBackend audio_;
    engine::ClockFixed clock_{*engine::ClockFixed::At(2026, 6, 1)};
    engine::DeviceIdFixed device_{"own-device"};
    engine::DevHostActivity host_;
    engine::RewardedVideoStandIn video_;
    engine::ServiceScope<engine::SettingsStore> storeScope_{store_};
    engine::ServiceScope<engine::AudioBackend> audioScope_{audio_};
    engine::ServiceScope<engine::Clock> clockScope_{clock_};
    engine::ServiceScope<engine::DeviceId> deviceScope_{device_};
    engine::ServiceScope<engine::HostActivity> hostScope_{host_};
    engine::ServiceScope<engine::RewardedVideo> videoScope_{video_};
    std::optional<std::string> previousRecordId_;
};

// Scene "main" whose build fails once every service has been installed.
void RegisterBrokenScene(engine::SceneManager& scenes) {
    scenes.Register(0, "main", std::vector<engine::SceneManager::BuildStep>{[](engine::Scene&) {
                        throw std::runtime_error("the floor is missing");
                    }});
}

TEST(HeadlessRunServices, DestroyingTheRunLeavesTheCallersServicesCurrent) {
    static std::atomic<int> serial{0};
    const fs::path dir = fs::temp_directory_path() / ("blockrun-services-test-" + std::to_string(::getpid()) +
                                                      "-" + std::to_string(serial++));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "a-file") << "x";
    engine::LogCapture log;

    struct Case {
        const char* name;
        const char* scene;
        HeadlessRun::SceneRegistrar registrar;
        const char* dataDir; // under `dir`
        int status;          // of Open
    };
    const Case cases[] = {
        // Refused before the saved data is opened: nothing was installed, nothing may be put back.
        {"unknown scene", "nowhere", scenes::RegisterScenes, "data", 2},
        // Refused at the saved data: a directory named by the caller that cannot be used.
        {"unusable data directory", "main", scenes::RegisterScenes, "a-file", 1},
        // Fails after every service was installed.
        {"scene that cannot be built", "main", RegisterBrokenScene, "data", 1},
        {"a run played", "main", scenes::RegisterScenes, "data", 0},
    };
    for (const Case& c : cases) {
        OwnServices own;
        ASSERT_TRUE(own.Replaced().empty()) << c.name;
        {
            app::Options o;
            o.headless = true;
            o.frames = 30;
            o.scene = c.scene;
            o.dataDir = dir / c.dataDir;
            o.now = "2026-12-29T09:00:00";
            o.devHost = true;
            HeadlessRun run(o, c.registrar);
            const HeadlessRun::OpenResult opened = run.Open();
            EXPECT_EQ(opened.status, c.status) << c.name << ": " << opened.error;
            if (opened.ok()) {
                // While it runs, the run plays over its own services, every one of them.
                EXPECT_EQ(own.Replaced().size(), 7u) << c.name;
                run.Run();
                EXPECT_EQ(run.frames(), 30) << c.name;
            }
        }
        EXPECT_EQ(own.Replaced(), std::vector<std::string>{}) << c.name;
    }
    fs::remove_all(dir);
}

} // namespace
