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

    /// Swaps the frame onto the screen, first applying a changed Time::vSyncCount; then sleeps
    /// until the frame's turn comes at the rate PacedRate gives.
    void Present();
    /// The swap interval in force (0 off, 1 every vertical blank); -1 if the driver refused it.
    int swapInterval() const { return swapInterval_; }
    /// Frames per second Present sleeps to, 0 for none: the target frame rate when it is above
    /// 0 and no vertical sync is in force (off, or refused by the driver); vertical sync wins.
    static int PacedRate(int targetFrameRate, int swapInterval);

private:
    Window() = default;
    void ApplyVSync();
    void Pace();

    bool videoStarted_ = false;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    int appliedVSync_ = -2; // Time::vSyncCount last applied; -2 none yet
    int swapInterval_ = -1;
    std::chrono::steady_clock::time_point nextFrame_{};
    int pacedRate_ = 0;
};

} // namespace engine::sdl
