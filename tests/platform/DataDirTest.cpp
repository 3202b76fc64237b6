/*
 * Checks how the data directory is picked from the command line, the environment and the platform,
 * and what happens when none of them can serve. Choose only names the directory, while Resolve
 * also creates it; both give a Result holding a path or an error. The fixture gives each test a
 * temporary root, and a map stands in for the process environment, so the outcome does not depend
 * on the user's own settings. A platform lookup comes either as an argument or from
 * SetPrefPathLookup, whose setting outlasts the call and has to be cleared again.
 */
#include "platform/DataDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using engine::DataDir;

// The map moves into the lambda, so the lookup owns its variables. A missing name gives nullopt
// but a name with an empty value gives an empty string, a difference the tests of blank variables
// rely on.
engine::EnvLookup FakeEnv(std::map<std::string, std::string> vars) {
    return [vars = std::move(vars)](const char* name) -> std::optional<std::string> {
        auto it = vars.find(name);
        if (it == vars.end()) return std::nullopt;
        return it->second;
    };
}

class DataDirTest : public ::testing::Test {
protected:
    DataDirTest() {
        // mkdtemp writes the chosen name over the six X characters, so it needs a writable string
        // and not a literal.
        std::string pattern = (fs::temp_directory_path() / "blockrun-datadir-XXXXXX").string();
        root_ = mkdtemp(pattern.data());
    }
    ~DataDirTest() override { fs::remove_all(root_); }
    fs::path root_;
};

TEST_F(DataDirTest, PrecedenceOfTheSources) {
    const std::string r = root_.string();
    struct Case {
        std::optional<fs::path> commandLine;
        std::map<std::string, std::string> env;
        fs::path expected;
        const char* why;
    };
    // The first three rows set a weaker source beside the expected one, so a wrong order would
    // show. The later rows give the stronger variables unusable values and expect the search to go
    // on to HOME.
    const Case cases[] = {
        {r + "/cli", {{"BLOCKRUN_DATA_DIR", r + "/env"}, {"HOME", r}}, root_ / "cli", "--data-dir wins"},
        {std::nullopt,
         {{"BLOCKRUN_DATA_DIR", r + "/env"}, {"XDG_DATA_HOME", r + "/xdg"}},
         root_ / "env",
         "then the variable"},
        {std::nullopt, {{"XDG_DATA_HOME", r + "/xdg"}, {"HOME", r}}, root_ / "xdg" / "blockrun", "then XDG"},
        {std::nullopt,
         {{"BLOCKRUN_DATA_DIR", ""}, {"XDG_DATA_HOME", ""}, {"HOME", r}},
         root_ / ".local" / "share" / "blockrun",
         "empty counts as unset"},
        {std::nullopt,
         {{"BLOCKRUN_DATA_DIR", " "}, {"XDG_DATA_HOME", "\t"}, {"HOME", r}},
         root_ / ".local" / "share" / "blockrun",
         "blank counts as unset, not as a directory named by spaces"},
        {std::nullopt,
         {{"XDG_DATA_HOME", "relative/xdg"}, {"HOME", r}},
         root_ / ".local" / "share" / "blockrun",
         "a relative XDG_DATA_HOME is ignored"},
    };
    // The rows share one root, so from the fifth on the directory under .local exists already and
    // Resolve has to accept it.
    for (const Case& c : cases) {
        DataDir::Result result = DataDir::Resolve(c.commandLine, FakeEnv(c.env));
        EXPECT_TRUE(result.ok()) << c.why << ": " << result.error;
        EXPECT_EQ(result.path, c.expected) << c.why;
        EXPECT_TRUE(fs::is_directory(c.expected)) << c.why;
    }
}

TEST_F(DataDirTest, CreatesMissingDirectoriesPrivately) {
    const fs::path target = root_ / "a" / "b" / "blockrun";
    DataDir::Result result = DataDir::Resolve(target, FakeEnv({}));
    ASSERT_TRUE(result.ok()) << result.error;
    struct stat info {};
    ASSERT_EQ(stat(target.c_str(), &info), 0);
    // The mask drops the file type bits of st_mode. 0700 leaves access to the owner alone, and the
    // parent "a", made on the way, must be just as closed.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    ASSERT_EQ(stat((root_ / "a").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST_F(DataDirTest, ChooseCreatesNothing) {
    DataDir::Result result = DataDir::Choose(root_ / "not-yet", FakeEnv({}));
    EXPECT_TRUE(result.ok());
    EXPECT_EQ(result.path, root_ / "not-yet");
    EXPECT_FALSE(fs::exists(root_ / "not-yet"));
}

TEST_F(DataDirTest, ImpossibleDirectoriesGiveAClearError) {
    // The temporary stream closes at the end of the statement, so the file is on disk before
    // Resolve looks at it.
    std::ofstream(root_ / "file") << "x";
    DataDir::Result inTheWay = DataDir::Resolve(root_ / "file", FakeEnv({}));
    EXPECT_FALSE(inTheWay.ok());
    EXPECT_NE(inTheWay.error.find("not a directory"), std::string::npos) << inTheWay.error;

    // A regular file cannot have a child, so creating "sub" fails. The message has to name the
    // variable the path came from.
    DataDir::Result under =
        DataDir::Resolve(std::nullopt, FakeEnv({{"BLOCKRUN_DATA_DIR", (root_ / "file" / "sub").string()}}));
    EXPECT_FALSE(under.ok());
    EXPECT_NE(under.error.find("$BLOCKRUN_DATA_DIR"), std::string::npos) << under.error;

    DataDir::Result nothing = DataDir::Resolve(std::nullopt, FakeEnv({}));
    EXPECT_FALSE(nothing.ok());
    EXPECT_NE(nothing.error.find("HOME"), std::string::npos) << nothing.error;

    // A blank variable is skipped, but a blank path on the command line is an error even though
    // HOME could serve.
    for (const char* blank : {"", " ", "\t"}) {
        const DataDir::Result given = DataDir::Resolve(fs::path(blank), FakeEnv({{"HOME", root_.string()}}));
        EXPECT_FALSE(given.ok()) << "\"" << blank << "\"";
        EXPECT_NE(given.error.find("--data-dir: expected a path"), std::string::npos) << given.error;
    }
}

TEST_F(DataDirTest, OffTheLinuxDesktopThePlatformNamesTheDirectory) {
    const std::string r = root_.string();
    // SDL names its directory with a separator at the end.
    const engine::PrefPathLookup platform = [r] { return std::optional<fs::path>(r + "/pref/blockrun/"); };
    // These variables would decide on the Linux desktop; with a platform lookup given, they must
    // be passed over.
    const auto home = FakeEnv({{"XDG_DATA_HOME", r + "/xdg"}, {"HOME", r}});

    DataDir::Result result = DataDir::Resolve(std::nullopt, home, platform);
    ASSERT_TRUE(result.ok()) << result.error;
    // A path ending in a separator has an empty last element and would compare unequal, so this
    // also shows that the separator was removed.
    EXPECT_EQ(result.path, root_ / "pref" / "blockrun");
    EXPECT_TRUE(fs::is_directory(result.path));
    EXPECT_FALSE(fs::exists(root_ / "xdg"));

    EXPECT_EQ(DataDir::Choose(r + "/cli", home, platform).path, root_ / "cli");
    EXPECT_EQ(DataDir::Choose(std::nullopt, FakeEnv({{"BLOCKRUN_DATA_DIR", r + "/env"}}), platform).path,
              root_ / "env");

    const engine::PrefPathLookup none = [] { return std::optional<fs::path>(); };
    // A platform lookup without an answer ends in an error; HOME and XDG_DATA_HOME are set here
    // but are no fallback.
    DataDir::Result nothing = DataDir::Resolve(std::nullopt, home, none);
    EXPECT_FALSE(nothing.ok());
    EXPECT_NE(nothing.error.find("platform"), std::string::npos) << nothing.error;
}

#if defined(__linux__) && !defined(__ANDROID__)
TEST_F(DataDirTest, TheLinuxDesktopKeepsXdgWhateverIsInstalled) {
    DataDir::SetPrefPathLookup([this] { return std::optional<fs::path>(root_ / "pref"); });
    const DataDir::Result result = DataDir::Choose(std::nullopt, FakeEnv({{"HOME", root_.string()}}));
    // Cleared right after use, since the installed lambda holds this fixture and must not be
    // called once the test is over.
    DataDir::SetPrefPathLookup({});
    EXPECT_EQ(result.path, root_ / ".local" / "share" / "blockrun");
}
#endif

} // namespace
