// Text textures from the font file through SDL_RWops: the desktop's font renders Latin and
// Chinese, and a file that is no font gives no texture, one error line and no leaked stream.

#include "render/TextCache.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "render/RenderFixture.h"

namespace {

class TextCacheTest : public render_test::RenderFixture {};

TEST_F(TextCacheTest, TheFontOpensFromItsFile) {
    OpenCapture(64, 64); // a current GL context for the textures
    render::TextCache text;
    const render::TextCache::Entry* latin = text.Get("Coins 42", 32, render::TextLineAlign::Left);
    ASSERT_NE(latin, nullptr) << "font " << text.fontPath();
    EXPECT_GT(latin->width, latin->height);
    const render::TextCache::Entry* chinese = text.Get("金币", 32, render::TextLineAlign::Left);
    ASSERT_NE(chinese, nullptr);
    EXPECT_GT(chinese->width, 32);
}

TEST_F(TextCacheTest, AFileThatIsNoFontGivesNoTexture) {
    OpenCapture(64, 64);
    const std::filesystem::path notAFont = std::filesystem::temp_directory_path() / "blockrun-not-a-font.ttf";
    std::ofstream(notAFont) << "plain text, not a font";
    engine::LogCapture errors;
    {
        render::TextCache text(notAFont.string());
        EXPECT_EQ(text.Get("Coins", 32, render::TextLineAlign::Left), nullptr);
        EXPECT_EQ(text.Get("Coins", 48, render::TextLineAlign::Left), nullptr);
        render::TextCache missing("no/such/font.ttf");
        EXPECT_EQ(missing.Get("Coins", 32, render::TextLineAlign::Left), nullptr);
    }
    std::filesystem::remove(notAFont);
    // One line per cache, not one per size.
    EXPECT_EQ(errors.CountLevel(engine::LogLevel::Error), 2);
}

} // namespace
