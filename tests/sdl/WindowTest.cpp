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

// A swap that waits for the blank holds the pace itself; every other case sleeps to a rate, so
// that no screen (the menu sets no target frame rate) draws as fast as the machine can.
TEST(WindowPacing, EveryCasePacesToARate) {
    struct Case {
        int target, swapInterval;
        bool swapWaits;
        int refresh, paced;
    } cases[] = {
        {60, 0, true, 144, 60},  // the run scene: vertical sync off, its own 60 fps
        {60, -1, true, 144, 60}, // vertical sync asked for but refused: the target holds the pace
        {-1, -1, true, 0, 60},   // the menu on a virtual X server: no vertical sync, no target
        {-1, 0, true, 0, 60},    // no target frame rate set
        {0, 0, true, 75, 60},
        {30, 0, false, 0, 30},    // without vertical sync the watch on the swap plays no part
        {60, 1, true, 144, 0},    // the swap waits for the blank already
        {-1, 1, true, 0, 0},      // the menu on a real display
        {-1, 1, false, 144, 144}, // accepted but not waited for: the display's refresh
        {60, 1, false, 0, 60},    // ... which is 60 when the display does not tell it
        {-1, 2, false, 120, 60},  // every second blank
        {-1, 4, false, 2, 1},     // never below one frame a second
    };
    for (const Case& c : cases)
        EXPECT_EQ(sdl::Window::PacedRate(c.target, c.swapInterval, c.swapWaits, c.refresh), c.paced)
            << c.target << " " << c.swapInterval << " " << c.swapWaits << " " << c.refresh;
}

// The offscreen driver accepts vertical sync and never waits for a blank, as a virtual X server
// or a hidden window may: the window sees it within a few frames and paces the frames itself.
// (A lower bound only, as above.)
TEST_F(WindowTest, AVerticalSyncThatDoesNotWaitIsPacedByHand) {
    auto window = Open({.hidden = true, .allowOffscreen = true});
    ASSERT_NE(window, nullptr);
    Time::SetVSyncCount(1);
    Time::SetTargetFrameRate(-1);
    window->Present();
    if (window->swapInterval() != 1) GTEST_SKIP() << "this driver refuses vertical sync";
    EXPECT_TRUE(window->swapWaits());
    for (int i = 0; i < sdl::Window::kSwapWatchFrames + 1 && window->swapWaits(); ++i)
        window->Present();
    EXPECT_FALSE(window->swapWaits());
    window->Present(); // the schedule starts here
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 10; ++i)
        window->Present();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GE(seconds, 9.0 / sdl::Window::kDefaultFrameRate);

    // Another vertical sync setting is watched afresh.
    Time::SetVSyncCount(0);
    window->Present();
    Time::SetVSyncCount(1);
    window->Present();
    EXPECT_TRUE(window->swapWaits());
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
