// What SDL tells of the device: its directory for the app's files and the preferred locale, and
// the engine's use of them where its own rules name nothing.

#include "platform/sdl/DeviceInfo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/DataDir.h"
#include "platform/LocaleSource.h"

namespace {

namespace fs = std::filesystem;
using engine::sdl::DeviceInfo;

// Sets (or, with nullptr, unsets) one environment variable for the scope.
class EnvVar {
public:
    EnvVar(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~EnvVar() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    EnvVar(const EnvVar&) = delete;
    EnvVar& operator=(const EnvVar&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(DeviceInfo, SdlsDirectoryIsTheOneXdgNamesOnLinux) {
    std::string pattern = (fs::temp_directory_path() / "blockrun-prefpath-XXXXXX").string();
    const fs::path root = mkdtemp(pattern.data());
    {
        const EnvVar xdg("XDG_DATA_HOME", root.c_str());
        const std::optional<fs::path> pref = DeviceInfo::PrefPath();
        ASSERT_TRUE(pref.has_value());
        // Through DataDir, as a phone build takes it: the same directory the XDG rule gives.
        const engine::DataDir::Result fromSdl =
            engine::DataDir::Resolve(std::nullopt, engine::DataDir::SystemEnv(), &DeviceInfo::PrefPath);
        ASSERT_TRUE(fromSdl.ok()) << fromSdl.error;
        EXPECT_EQ(fromSdl.path, root / "blockrun");
        EXPECT_EQ(fromSdl.path, engine::DataDir::Choose(std::nullopt, engine::DataDir::SystemEnv(), {}).path);
        EXPECT_TRUE(fs::is_directory(fromSdl.path));
    }
    fs::remove_all(root);
}

TEST(DeviceInfo, ThePreferredLocaleServesWhereTheEnvironmentNamesNone) {
    // SDL reads the desktop's list of languages from LANGUAGE, which the date rule ignores.
    const EnvVar all("LC_ALL", nullptr);
    const EnvVar time("LC_TIME", nullptr);
    const EnvVar lang("LANG", nullptr);
    const EnvVar languages("LANGUAGE", "de_DE:fr");
    EXPECT_EQ(DeviceInfo::PreferredLocale(), std::optional<std::string>("de_DE"));

    DeviceInfo::Install();
    EXPECT_EQ(engine::LocaleSource::Current(), "de_DE");
    {
        const EnvVar named("LANG", "zh_CN.UTF-8");
        EXPECT_EQ(engine::LocaleSource::Current(), "zh_CN");
    }
    engine::LocaleSource::SetPreferred({});
    engine::DataDir::SetPrefPathLookup({});
}

} // namespace
