// PNG screenshots: the file holds the pixels as RGB, top row first, and a bad request leaves
// no file behind.

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <stb_image.h>

#include "render/Screenshot.h"
#include "support/OddFiles.h"
#include "support/TempDirTest.h"

namespace {

std::filesystem::path TempPath(const char* name) {
    return std::filesystem::temp_directory_path() / (std::string("blockrun_") + name);
}

TEST(ScreenshotTest, WritesRgbTopRowFirst) {
    // 2 x 3 pixels, bottom row first as GL reads them: the bottom row is red, the top blue.
    std::vector<std::uint8_t> rgb = {255, 0, 0, 255, 0, 0, 0, 255, 0, 0, 255, 0, 0, 0, 255, 0, 0, 255};
    const auto path = TempPath("shot.png");
    std::string error;
    ASSERT_TRUE(render::Screenshot::WritePng(path.string(), 2, 3, rgb, &error)) << error;
    for (const auto& entry : std::filesystem::directory_iterator(path.parent_path()))
        EXPECT_NE(entry.path().filename().string().rfind(".blockrun_shot.png.", 0), 0u)
            << "temporary file left";

    int w = 0, h = 0, channels = 0;
    unsigned char* png = stbi_load(path.string().c_str(), &w, &h, &channels, 0);
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(w, 2);
    EXPECT_EQ(h, 3);
    EXPECT_EQ(channels, 3);
    EXPECT_EQ(png[0], 0);   // first row in the file: the top, blue
    EXPECT_EQ(png[2], 255);
    EXPECT_EQ(png[2 * 2 * 3 + 0], 255); // last row: red
    stbi_image_free(png);
    std::filesystem::remove(path);
}

TEST(ScreenshotTest, RefusesWrongSizesAndUnwritablePaths) {
    std::string error;
    const std::vector<std::uint8_t> rgb(2 * 2 * 3, 7);
    EXPECT_FALSE(render::Screenshot::WritePng(TempPath("bad.png").string(), 3, 2, rgb, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(std::filesystem::exists(TempPath("bad.png")));
    EXPECT_FALSE(render::Screenshot::WritePng(TempPath("bad.png").string(), 0, 2, rgb, &error));
    EXPECT_FALSE(render::Screenshot::WritePng("/nonexistent-dir/x.png", 2, 2, rgb, &error));
    EXPECT_NE(error.find("/nonexistent-dir/x.png"), std::string::npos) << error;
}

class ScreenshotFileTest : public testing_support::TempDirTest {
protected:
    ScreenshotFileTest() : TempDirTest("screenshot") {}
    const std::vector<std::uint8_t> rgb_ = std::vector<std::uint8_t>(2 * 2 * 3, 7);
};

// A screenshot aimed at a link or a FIFO leaves it as it was, and a link planted at the name a
// fixed-name writer would use aside is not followed.
TEST_F(ScreenshotFileTest, LeavesWhatIsNotARegularFileAlone) {
    const auto victim = dir_ / "victim";
    testing_support::WriteFile(victim, "keep");
    const auto link = dir_ / "link.png";
    std::filesystem::create_symlink(victim, link);
    std::string error;
    EXPECT_FALSE(render::Screenshot::WritePng(link.string(), 2, 2, rgb_, &error));
    EXPECT_TRUE(std::filesystem::is_symlink(link));

    const auto fifo = dir_ / "fifo.png";
    ASSERT_TRUE(testing_support::MakeFifo(fifo));
    EXPECT_FALSE(render::Screenshot::WritePng(fifo.string(), 2, 2, rgb_, &error));
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));

    const auto shot = dir_ / "shot.png";
    std::filesystem::create_symlink(victim, shot.string() + ".part");
    ASSERT_TRUE(render::Screenshot::WritePng(shot.string(), 2, 2, rgb_, &error)) << error;
    EXPECT_EQ(testing_support::ReadFile(victim), "keep");
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(shot)));
}

} // namespace
