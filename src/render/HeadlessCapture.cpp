/*
 * Renders scenes into an offscreen framebuffer and keeps a copy of the last frame's pixels for
 * saving. Init comes first, then RenderFrame, then Save. A non-null renderer_ means that the
 * set-up succeeded, and it is reset before its context is shut down or remade.
 */
#include "render/HeadlessCapture.h"

#include "render/Screenshot.h"

namespace render {

HeadlessCapture::~HeadlessCapture() {
    // The renderer's GL objects go while their context is still current.
    if (renderer_) context_.Bind();
    renderer_.reset();
    context_.Shutdown();
}

bool HeadlessCapture::Init(int width, int height, std::string* error) {
    if (renderer_) context_.Bind();
    renderer_.reset();
    // Dropped with the old size, so that Save cannot pair them with the new width and height.
    pixels_.clear();
    if (!context_.Init(width, height)) {
        if (error) *error = "no offscreen GL ES 3.0: " + context_.error();
        return false;
    }
    auto renderer = std::make_unique<Renderer>();
    if (!renderer->Init(error)) {
        context_.Shutdown();
        return false;
    }
    renderer_ = std::move(renderer);
    return true;
}

bool HeadlessCapture::RenderFrame(const engine::Scene& scene) {
    if (!renderer_) return false;
    context_.Bind();
    renderer_->Render(scene, RenderTarget{context_.framebuffer(), context_.width(), context_.height()});
    pixels_ = context_.ReadRgb();
    return !pixels_.empty();
}

bool HeadlessCapture::Save(const std::string& path, std::string* error) const {
    if (pixels_.empty()) {
        if (error) *error = "no frame has been rendered";
        return false;
    }
    return Screenshot::WritePng(path, context_.width(), context_.height(), pixels_, error);
}

const RenderStats& HeadlessCapture::stats() const {
    // Static, because the returned reference must outlive this call.
    static const RenderStats none;
    return renderer_ ? renderer_->stats() : none;
}

} // namespace render
