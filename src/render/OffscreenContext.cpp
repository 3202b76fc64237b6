/*
 * Makes a GL ES context on a hidden SDL window, gives it a framebuffer with colour and depth
 * renderbuffers, and copies the drawn pixels back to memory. Init first shuts down what it held,
 * so it can be called again for another size. Its failing steps return through Fail, which undoes
 * the partial set-up. The other methods take a non-null context_ as the sign that there is
 * something to work on.
 */
#include "render/OffscreenContext.h"

#include <cstdlib>

#include <GLES3/gl3.h>
#include <SDL.h>

namespace render {

OffscreenContext::~OffscreenContext() { Shutdown(); }

// The message survives because Shutdown does not touch error_. Callers read SDL_GetError while
// building the argument, before the SDL calls in Shutdown could replace it.
bool OffscreenContext::Fail(std::string what) {
    error_ = std::move(what);
    Shutdown();
    return false;
}

bool OffscreenContext::Init(int width, int height) {
    Shutdown();
    error_.clear();
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) {
        return Fail("offscreen size " + std::to_string(width) + " x " + std::to_string(height) + " is out of range");
    }
    // Without this SDL tries x11 and wayland first and fails on a machine with no display.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // Video and the GL driver stay up for the life of the process once started (SDL counts the
    // start, so a window backend's own start and stop are unaffected). Mesa keeps global caches
    // that stopping would strand with every context, which leak checkers then report.
    static const bool videoStarted = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0 && SDL_GL_LoadLibrary(nullptr) == 0;
    if (!videoStarted) return Fail(std::string("SDL video with GL ES: ") + SDL_GetError());
    // These attributes are global to SDL and are read when a window or context is created, so they
    // are reset and set before both.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_Window* window = SDL_CreateWindow("blockrun offscreen", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window) return Fail(std::string("SDL window: ") + SDL_GetError());
    // Stored at once, so that Fail can destroy the window if a later step goes wrong; context_ is
    // stored early for the same reason.
    window_ = window;
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) return Fail(std::string("GL ES 3.0 context: ") + SDL_GetError());
    context_ = context;
    if (SDL_GL_MakeCurrent(window, context) != 0) return Fail(std::string("make current: ") + SDL_GetError());

    width_ = width;
    height_ = height;
    glGenFramebuffers(1, &fbo_);
    glGenRenderbuffers(1, &colour_);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, colour_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        return Fail("offscreen framebuffer incomplete (status " + std::to_string(status) + ")");
    }
    return true;
}

// GL names can be deleted only in their own context, so it is made current first; then the names
// go, then the context, and last its window. After a failed context creation only the window is
// there to destroy.
void OffscreenContext::Shutdown() {
    if (context_) {
        SDL_GL_MakeCurrent(static_cast<SDL_Window*>(window_), static_cast<SDL_GLContext>(context_));
        if (fbo_) glDeleteFramebuffers(1, &fbo_);
        if (colour_) glDeleteRenderbuffers(1, &colour_);
        if (depth_) glDeleteRenderbuffers(1, &depth_);
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    }
    fbo_ = colour_ = depth_ = 0;
    context_ = nullptr;
    if (window_) SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
    window_ = nullptr;
    width_ = height_ = 0;
}

// Needed again whenever another context or framebuffer has been bound since; the viewport is set
// back to the full size too.
void OffscreenContext::Bind() const {
    if (!context_) return;
    SDL_GL_MakeCurrent(static_cast<SDL_Window*>(window_), static_cast<SDL_GLContext>(context_));
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, width_, height_);
}

void OffscreenContext::ReadRgba(std::vector<std::uint8_t>& rgba) const {
    if (!context_) {
        rgba.clear();
        return;
    }
    Bind();
    rgba.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4);
    // Rows are written without padding, which matches the width * height * 4 bytes reserved above.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glFinish();
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
}

std::vector<std::uint8_t> OffscreenContext::ReadRgb() const {
    std::vector<std::uint8_t> rgb;
    if (!context_) return rgb;
    // RGBA with unsigned bytes is the one read format ES guarantees; drop alpha afterwards.
    std::vector<std::uint8_t> rgba;
    ReadRgba(rgba);
    rgb.resize(rgba.size() / 4 * 3);
    // Two pixels, 8 bytes, become 6: the second is read from index 4 and written at index 3.
    for (std::size_t i = 0, j = 0; i < rgba.size(); i += 4, j += 3) {
        rgb[j] = rgba[i];
        rgb[j + 1] = rgba[i + 1];
        rgb[j + 2] = rgba[i + 2];
    }
    return rgb;
}

std::string OffscreenContext::rendererName() const {
    if (!context_) return {};
    const auto* s = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const auto* v = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    // glGetString may return null, from which a std::string must not be built.
    return std::string(s ? s : "?") + " / " + (v ? v : "?");
}

} // namespace render
