// Text textures from the font file through SDL_RWops: the desktop's font renders Latin and
// Chinese, a file that is no font gives no texture, one error line and no leaked stream, and
// one face serves every size with the pictures a face opened at that size gives.

#include "render/TextCache.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <GLES3/gl3.h>

#include "render/RenderFixture.h"

namespace {

class TextCacheTest : public render_test::RenderFixture {};

// The texels of a text's texture, read back through a framebuffer around it.
std::vector<std::uint8_t> Texels(const render::TextCache::Entry& e) {
    GLuint fbo = 0;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, e.texture, 0);
    std::vector<std::uint8_t> texels(static_cast<std::size_t>(e.width) * static_cast<std::size_t>(e.height) *
                                     4);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, e.width, e.height, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    } else {
        texels.clear();
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &fbo);
    return texels;
}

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

TEST_F(TextCacheTest, OneFaceServesEverySizeWithTheSamePictures) {
    OpenCapture(64, 64);
    render::TextCache shared;
    // The HUD's and the panels' sizes and more: the face follows each text's size.
    for (int size = 18; size <= 120; size += 6)
        ASSERT_NE(shared.Get("Score " + std::to_string(size), size, render::TextLineAlign::Left), nullptr);
    EXPECT_EQ(shared.fontsOpen(), 1u);

    // Each text at its size, after the face was set to other sizes in between, against a cache
    // that only ever rendered that text.
    struct Case {
        const char* text;
        int size;
        render::TextLineAlign align;
    };
    const Case cases[] = {
        {"Score 12345", 42, render::TextLineAlign::Left},
        {"Coins 7", 24, render::TextLineAlign::Center},
        {"金币 999\nBest 88", 66, render::TextLineAlign::Right},
        {"Score 12346", 42, render::TextLineAlign::Left},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const render::TextCache::Entry* got = shared.Get(c.text, c.size, c.align);
        render::TextCache alone;
        const render::TextCache::Entry* want = alone.Get(c.text, c.size, c.align);
        ASSERT_NE(got, nullptr);
        ASSERT_NE(want, nullptr);
        EXPECT_EQ(got->width, want->width);
        EXPECT_EQ(got->height, want->height);
        const std::vector<std::uint8_t> texels = Texels(*got);
        EXPECT_FALSE(texels.empty());
        EXPECT_TRUE(texels == Texels(*want));
    }
    EXPECT_EQ(shared.fontsOpen(), 1u);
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
        EXPECT_EQ(text.fontsOpen(), 0u);
    }
    std::filesystem::remove(notAFont);
    // One line per cache, not one per size.
    EXPECT_EQ(errors.CountLevel(engine::LogLevel::Error), 2);
}

} // namespace
