#pragma once
// A GL ES 3.0 context with no display, and a framebuffer of our own to draw into: SDL's
// offscreen video driver (EGL on Mesa) with a hidden 1 x 1 window that only carries the
// context. Frames are drawn into the colour and depth buffers of the framebuffer object and
// read back from it.

#include <cstdint>
#include <string>
#include <vector>

namespace render {

class OffscreenContext {
public:
    OffscreenContext() = default;
    ~OffscreenContext();
    OffscreenContext(const OffscreenContext&) = delete;
    OffscreenContext& operator=(const OffscreenContext&) = delete;

    /// Starts SDL video on the offscreen driver, makes a GL ES 3.0 context current and a
    /// `width` x `height` framebuffer. False (with error() set) when any step fails.
    bool Init(int width, int height);
    /// Frees the framebuffer and the context; safe to call twice.
    void Shutdown();

    /// Whether Init succeeded and the context is live.
    bool ready() const { return context_ != nullptr; }
    /// What went wrong in the last Init.
    const std::string& error() const { return error_; }
    int width() const { return width_; }
    int height() const { return height_; }
    /// The GL name of the framebuffer object to draw into.
    unsigned framebuffer() const { return fbo_; }
    /// Makes the context current and binds the framebuffer.
    void Bind() const;
    /// The framebuffer's pixels as RGB, 3 bytes each, bottom row first (as GL reads them).
    std::vector<std::uint8_t> ReadRgb() const;
    /// Waits for the frame and reads its pixels as RGBA into `rgba`, reusing its memory: the
    /// per-frame readback of benchmarks, which should not pay for an allocation or a repack.
    /// Leaves `rgba` empty before Init.
    void ReadRgba(std::vector<std::uint8_t>& rgba) const;
    /// The GL renderer string (for logs).
    std::string rendererName() const;

private:
    bool Fail(std::string what);

    void* window_ = nullptr;  // SDL_Window*
    void* context_ = nullptr; // SDL_GLContext
    unsigned fbo_ = 0;
    unsigned colour_ = 0;
    unsigned depth_ = 0;
    int width_ = 0;
    int height_ = 0;
    std::string error_;
};

} // namespace render
