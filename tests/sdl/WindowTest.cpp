// The window on SDL's offscreen driver (EGL, no display): a GL ES 3 context the renderer can use,
// the drawable size as the input's screen size, the swap interval and the frame pacing.

#include "platform/sdl/Window.h"

#include <SDL.h>
#include <dlfcn.h>
#include <link.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "platform/Input.h"
#include "platform/Time.h"
#include "platform/sdl/SdlInput.h"

using namespace engine;

namespace {

// Keeps the GL driver libraries loaded after SDL lets them go, so that the leak checker can name
// Mesa's own small leaks (see tests/support/mesa-lsan.supp) instead of reporting them from an unknown module.
int PinDriver(dl_phdr_info* info, std::size_t, void*) {
    const std::string name = info->dlpi_name ? info->dlpi_name : "";
    for (const char* part : {"libEGL", "_dri.so", "libgallium", "libLLVM"}) {
        if (name.find(part) != std::string::npos)
            dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    }
    return 0;
}

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        Time::Reset();
    }
    void TearDown() override { Time::Reset(); }
    std::unique_ptr<sdl::Window> Open(const sdl::WindowOptions& options, std::string* error = nullptr) {
        auto window = sdl::Window::Create(options, error);
        dl_iterate_phdr(PinDriver, nullptr);
        return window;
    }
};

TEST_F(WindowTest, OpensPortraitWithAGlEsContextAndFeedsTheInputItsSize) {
    std::string error;
    auto window = Open({.hidden = true, .allowOffscreen = true}, &error);
    ASSERT_NE(window, nullptr) << error;
    EXPECT_NE(window->glContext(), nullptr);
    EXPECT_TRUE(window->MakeCurrent());
    EXPECT_EQ(window->size(), glm::ivec2(540, 960));
    EXPECT_EQ(window->drawableSize(), glm::ivec2(540, 960));

    int profile = 0, major = 0;
    SDL_GL_GetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, &profile);
    SDL_GL_GetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, &major);
    EXPECT_EQ(profile, SDL_GL_CONTEXT_PROFILE_ES);
    EXPECT_EQ(major, 3);

    sdl::SdlInput input(window->handle());
    InputState state;
    input.Poll(state, 0);
    EXPECT_EQ(state.screenWidth, 540);
    EXPECT_EQ(state.screenHeight, 960);
}

TEST_F(WindowTest, TakesTheSizeAskedForAndFollowsTheVSyncSetting) {
    auto window = Open({.width = 360, .height = 640, .hidden = true, .allowOffscreen = true});
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->drawableSize(), glm::ivec2(360, 640));
    Time::SetVSyncCount(0);
    window->Present();
    EXPECT_EQ(window->swapInterval(), 0);
}

// The limiter holds frames to the target rate: ten presents at 50 frames per second cannot take
// less than nine frame periods. (A lower bound only; how fast frames go is for the benchmarks.)
TEST_F(WindowTest, PresentHoldsTheTargetFrameRate) {
    auto window = Open({.hidden = true, .allowOffscreen = true});
    ASSERT_NE(window, nullptr);
    Time::SetVSyncCount(0);
    Time::SetTargetFrameRate(50);
    window->Present(); // the schedule starts here
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 10; ++i)
        window->Present();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GE(seconds, 9.0 / 50.0);
}

// Vertical sync wins over the target frame rate; without it (off, or refused by the driver)
// Present sleeps to the target rate when one is set.
TEST(WindowPacing, PacesOnlyWithoutVSync) {
    struct Case {
        int target, swapInterval, paced;
    } cases[] = {
        {60, 0, 60},  // the run scene: vertical sync off, 60 fps
        {60, -1, 60}, // vertical sync asked for but refused: nothing else holds the pace
        {60, 1, 0},   // the swap waits for the blank already
        {-1, 0, 0},   // as fast as possible
        {0, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sdl::Window::PacedRate(c.target, c.swapInterval), c.paced)
            << c.target << " " << c.swapInterval;
}

TEST_F(WindowTest, FullScreenCoversTheDisplay) {
    std::string error;
    auto window = Open(
        {.width = 360, .height = 640, .fullscreen = true, .hidden = true, .allowOffscreen = true}, &error);
    ASSERT_NE(window, nullptr) << error;
    EXPECT_NE(SDL_GetWindowFlags(window->handle()) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
    SDL_DisplayMode desktop;
    ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &desktop), 0) << SDL_GetError();
    EXPECT_EQ(window->size(), glm::ivec2(desktop.w, desktop.h));
}

TEST_F(WindowTest, SdlsOwnFallbackToNoDisplayCountsAsNoDisplay) {
    std::string error;
    EXPECT_EQ(Open({.hidden = true}, &error), nullptr);
    EXPECT_NE(error.find("no display"), std::string::npos) << error;
}

} // namespace
