#pragma once
// The game's window: SDL2 with an OpenGL ES 3.0 context, portrait 540 x 960 unless asked
// otherwise. The renderer draws into the window's default framebuffer (0) at drawableSize();
// Present shows the frame, follows Time::vSyncCount and holds the pace of Time::targetFrameRate.

#include <chrono>
#include <memory>
#include <string>

#include <glm/vec2.hpp>

struct SDL_Window;

namespace engine::sdl {

struct WindowOptions {
    std::string title = "Blockrun";
    /// Size in screen coordinates.
    int width = 540;
    int height = 960;
    /// Covers the desktop at its own resolution.
    bool fullscreen = false;
    bool resizable = true;
    /// Created hidden (tests and offscreen use).
    bool hidden = false;
    /// Accepts SDL's offscreen or dummy video driver. SDL falls back to them by itself when
    /// there is no display; unless this is set, that counts as no display and Create fails.
    bool allowOffscreen = false;
};

class Window {
public:
    /// Starts SDL video, opens the window and makes its GL ES 3.0 context current. nullptr, with
    /// `error` set when given, when there is no display (see allowOffscreen) or no such context.
    static std::unique_ptr<Window> Create(const WindowOptions& options, std::string* error = nullptr);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// The SDL window (for SdlInput and the renderer's text setup).
    SDL_Window* handle() const { return window_; }
    /// The GL context (an SDL_GLContext).
    void* glContext() const { return context_; }
    /// Makes the context current on the calling thread; false when SDL refuses.
    bool MakeCurrent() const;
    /// Size in pixels of the framebuffer to draw into (differs from the window size on HiDPI).
    glm::ivec2 drawableSize() const;
    /// Size in screen coordinates.
    glm::ivec2 size() const;
    /// The SDL video driver in use ("x11", "wayland", "offscreen", ...).
    std::string videoDriver() const;

    /// Frames per second without vertical sync when the game sets no target frame rate, and
    /// the vertical blank's rate when the display does not tell its refresh.
    static constexpr int kDefaultFrameRate = 60;
    /// Consecutive frames that decide whether the swap waits for the vertical blank.
    static constexpr int kSwapWatchFrames = 10;

    /// Swaps the frame onto the screen, first applying a changed Time::vSyncCount; then sleeps
    /// until the frame's turn comes at the rate PacedRate gives.
    void Present();
    /// The swap interval in force (0 off, 1 every vertical blank); -1 if the driver refused it.
    int swapInterval() const { return swapInterval_; }
    /// Whether the swap has been seen to wait for the vertical blank (true until shown otherwise).
    bool swapWaits() const { return swapWaits_; }
    /// Frames per second Present sleeps to, 0 for none. With vertical sync in force and a swap
    /// that waits for it, none: the blank holds the pace. With vertical sync in force but a swap
    /// that does not wait, the display's refresh (kDefaultFrameRate when it is unknown, 0 or
    /// less) over the swap interval. Without vertical sync (off, or refused by the driver), the
    /// target frame rate when it is above 0, else kDefaultFrameRate.
    static int PacedRate(int targetFrameRate, int swapInterval, bool swapWaits, int refreshRate);

private:
    Window() = default;
    void ApplyVSync();
    /// Tells from the frames' times whether the swap waits for the vertical blank.
    void WatchSwap(std::chrono::steady_clock::time_point swapStart,
                   std::chrono::steady_clock::time_point swapEnd);
    /// The display's refresh in Hz, 0 when unknown.
    int refreshRate() const;
    void Pace();

    bool videoStarted_ = false;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    int appliedVSync_ = -2; // Time::vSyncCount last applied; -2 none yet
    int swapInterval_ = -1;
    std::chrono::steady_clock::time_point nextFrame_{};
    int pacedRate_ = 0;
    bool swapWaits_ = true;
    int swapWatchCount_ = 0; // consecutive frames that speak against the current swapWaits_
    std::chrono::steady_clock::time_point lastSwapEnd_{};
};

} // namespace engine::sdl
