/*
 * Opens the SDL window with its OpenGL ES context and shows frames at a steady pace. Create builds
 * the parts in order, and the destructor takes down whatever exists, so a failed Create cleans up
 * after itself. Each Present applies the wanted swap interval, swaps, judges from the timing
 * whether the swap really waited for the display, and then sleeps if it did not. swapInterval_ and
 * swapWaits_ carry that judgement from ApplyVSync and WatchSwap to Pace, so the order of these
 * calls matters.
 */
#include "platform/sdl/Window.h"

#include <SDL.h>

#include <algorithm>
#include <thread>

#include "platform/Time.h"

namespace engine::sdl {

namespace {
// The error text is read before the caller's half-built window is destroyed, so SDL calls made in
// that cleanup cannot replace it.
std::unique_ptr<Window> Fail(std::string* error, const std::string& what) {
    if (error) *error = what + ": " + SDL_GetError();
    return nullptr;
}
} // namespace

std::unique_ptr<Window> Window::Create(const WindowOptions& options, std::string* error) {
    std::unique_ptr<Window> w(new Window());
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        return Fail(error, "SDL video did not start");
    // Set only after SDL started, so the destructor gives back just what was taken.
    w->videoStarted_ = true;
    const std::string driver = w->videoDriver();
    if (!options.allowOffscreen && (driver == "offscreen" || driver == "dummy")) {
        if (error) *error = "no display (SDL video driver '" + driver + "')";
        return nullptr;
    }
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "Portrait PortraitUpsideDown");

    // GL attributes are global to SDL and must be set before the window is created; the reset
    // clears values left by an earlier window.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    const int width = std::max(1, options.width);
    const int height = std::max(1, options.height);
    w->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  width, height, flags);
    if (!w->window_) return Fail(error, "the window did not open");
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (!w->context_) {
        // Some configurations have no 24-bit depth buffer; 16 bits is enough for this game's depth range.
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
        w->context_ = SDL_GL_CreateContext(w->window_);
    }
    if (!w->context_) return Fail(error, "no OpenGL ES 3.0 context");
    if (!w->MakeCurrent()) return Fail(error, "the OpenGL ES context could not be made current");
    // The swap interval belongs to the current context, so this must follow MakeCurrent.
    w->ApplyVSync();
    return w;
}

// Taken down in reverse order of creation. The checks matter because Create may give up after any
// step.
Window::~Window() {
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(window_);
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

bool Window::MakeCurrent() const {
    return window_ && context_ && SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_)) == 0;
}

glm::ivec2 Window::drawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return {w, h};
}

glm::ivec2 Window::size() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return {w, h};
}

// SDL returns null while no video driver is running, which becomes an empty string.
std::string Window::videoDriver() const {
    const char* name = SDL_GetCurrentVideoDriver();
    return name ? name : "";
}

// Compares with the value asked for, not the one obtained, so a refused interval is not tried
// again every frame. If 2 is refused and 1 accepted, swapInterval_ is 1; if both are refused, it
// stays -1. A change also restarts the swap watch, as earlier timings say nothing about the new
// interval.
void Window::ApplyVSync() {
    const int wanted = std::clamp(Time::vSyncCount(), 0, 4);
    if (wanted == appliedVSync_) return;
    appliedVSync_ = wanted;
    swapInterval_ = SDL_GL_SetSwapInterval(wanted) == 0 ? wanted : -1;
    // Not every driver can wait for several blanks; every blank is the nearest it can do.
    if (swapInterval_ < 0 && wanted > 1 && SDL_GL_SetSwapInterval(1) == 0) swapInterval_ = 1;
    swapWaits_ = true;
    swapWatchCount_ = 0;
    lastSwapEnd_ = {};
}

void Window::Present() {
    ApplyVSync();
    const auto swapStart = std::chrono::steady_clock::now();
    SDL_GL_SwapWindow(window_);
    WatchSwap(swapStart, std::chrono::steady_clock::now());
    Pace();
}

int Window::refreshRate() const {
    SDL_DisplayMode mode;
    return SDL_GetWindowDisplayMode(window_, &mode) == 0 ? mode.refresh_rate : 0;
}

void Window::WatchSwap(std::chrono::steady_clock::time_point swapStart,
                       std::chrono::steady_clock::time_point swapEnd) {
    const std::chrono::steady_clock::time_point previousEnd = lastSwapEnd_;
    lastSwapEnd_ = swapEnd;
    // Without vertical sync there is no blank to wait for; the end time above is stored all the
    // same.
    if (swapInterval_ <= 0) return;
    const int refresh = refreshRate();
    // Half the expected time between swaps: about 8.3 ms at 60 Hz with interval 1, and 16.7 ms
    // with interval 2.
    const std::chrono::duration<double> halfBlank(0.5 * swapInterval_ /
                                                  (refresh > 0 ? refresh : kDefaultFrameRate));
    // A swap that waits cannot give frames much faster than the blank; one that is paced by hand
    // shows that it waits again when the swap call itself takes a good part of a blank (a
    // window back from being hidden). A single odd frame decides nothing.
    const bool against = swapWaits_ ? previousEnd != std::chrono::steady_clock::time_point{} &&
                                          swapEnd - previousEnd < halfBlank
                                    : swapEnd - swapStart >= halfBlank;
    // One frame that agrees with the current belief resets the count, so only an unbroken run of
    // kSwapWatchFrames flips it.
    swapWatchCount_ = against ? swapWatchCount_ + 1 : 0;
    if (swapWatchCount_ >= kSwapWatchFrames) {
        swapWaits_ = !swapWaits_;
        swapWatchCount_ = 0;
    }
}

int Window::PacedRate(int targetFrameRate, int swapInterval, bool swapWaits, int refreshRate) {
    if (swapInterval > 0) {
        if (swapWaits) return 0;
        // A 60 Hz display with interval 2 gives 30 frames per second. The lower bound of 1 keeps
        // Pace from taking a rounded-down 0 for "no pacing".
        return std::max(1, (refreshRate > 0 ? refreshRate : kDefaultFrameRate) / swapInterval);
    }
    return targetFrameRate > 0 ? targetFrameRate : kDefaultFrameRate;
}

void Window::Pace() {
    // The display is asked for its refresh only when PacedRate will use it.
    const int rate = PacedRate(Time::targetFrameRate(), swapInterval_, swapWaits_,
                               swapInterval_ > 0 && !swapWaits_ ? refreshRate() : 0);
    const auto now = std::chrono::steady_clock::now();
    if (rate <= 0) {
        // Forgetting the rate makes the schedule start afresh when pacing by hand resumes, instead
        // of continuing from an old due time.
        pacedRate_ = 0;
        return;
    }
    const auto period = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(1.0 / rate));
    // The first frame at a new rate only sets the starting point and does not sleep.
    if (rate != pacedRate_) {
        pacedRate_ = rate;
        nextFrame_ = now;
        return;
    }
    // Frames are due at fixed steps, so short sleeps that overrun do not add up; after a long
    // stall the schedule restarts from now instead of rushing frames out to catch up.
    nextFrame_ += period;
    // At 60 frames per second, a frame due at 100 ms but ready at 110 goes on without sleep and
    // the next is due at 116.7; ready at 120, it is over a period late, and the schedule restarts
    // from 120.
    if (nextFrame_ + period < now) nextFrame_ = now;
    if (now < nextFrame_) std::this_thread::sleep_until(nextFrame_);
}

} // namespace engine::sdl
