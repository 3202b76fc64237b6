// The report and the timing file (RunReport::Write, Timing::Write) aimed at what is not a plain
// file: what sits at the target is never replaced by a regular file, and no link is followed
// into someone else's file.

#include <filesystem>
#include <functional>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/RunReport.h"
#include "app/Timing.h"
#include "support/OddFiles.h"
#include "support/TempDirTest.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::WriteFile;

struct Writer {
    const char* name;
    std::function<bool(const fs::path&, std::string&)> write;
};

const Writer kWriters[] = {
    {"report", [](const fs::path& p, std::string& e) { return app::RunReport{}.Write(p, e); }},
    {"timing",
     [](const fs::path& p, std::string& e) { return app::Timing(app::Timing::Clock::now()).Write(p, e); }},
};

class OutputTargetsTest : public testing_support::TempDirTest {
protected:
    OutputTargetsTest() : TempDirTest("output-targets") {}
};

TEST_F(OutputTargetsTest, LinksAreNeitherReplacedNorFollowedIntoFiles) {
    for (const Writer& w : kWriters) {
        SCOPED_TRACE(w.name);
        const fs::path victim = dir_ / (std::string(w.name) + "-victim");
        WriteFile(victim, "keep");
        const fs::path link = dir_ / (std::string(w.name) + "-link.json");
        fs::create_symlink(victim, link);
        std::string error;
        EXPECT_FALSE(w.write(link, error));
        EXPECT_NE(error.find("not replaced"), std::string::npos) << error;
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_EQ(ReadFile(victim), "keep");

        // Links planted at the names a fixed-name writer would use aside are not followed.
        const fs::path target = dir_ / (std::string(w.name) + ".json");
        for (const char* suffix : {".tmp", ".part"})
            fs::create_symlink(victim, fs::path(target.string() + suffix));
        ASSERT_TRUE(w.write(target, error)) << error;
        EXPECT_EQ(ReadFile(victim), "keep");
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(target)));
        EXPECT_TRUE(nlohmann::json::accept(ReadFile(target)));
    }
}

TEST_F(OutputTargetsTest, StreamsStayWhatTheyAre) {
    for (const Writer& w : kWriters) {
        SCOPED_TRACE(w.name);
        // A FIFO with no reader: a clear error at once, and still a FIFO.
        const fs::path fifo = dir_ / (std::string(w.name) + "-fifo");
        ASSERT_TRUE(testing_support::MakeFifo(fifo));
        std::string error;
        EXPECT_FALSE(w.write(fifo, error));
        EXPECT_NE(error.find("no reader"), std::string::npos) << error;
        EXPECT_TRUE(fs::is_fifo(fifo));

        // A device like /dev/null takes the bytes and stays a device.
        const fs::path null = dir_ / (std::string(w.name) + "-null");
        if (!testing_support::MakeCharDevice(null, testing_support::kNullMinor)) continue; // not root
        EXPECT_TRUE(w.write(null, error)) << error;
        EXPECT_TRUE(fs::is_character_file(null));
    }
}

} // namespace
