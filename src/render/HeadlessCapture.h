#pragma once
// Frames of a scene with no display, for `--screenshot` runs and tests: an offscreen context,
// a renderer and the pixels of the last frame.
//
//     render::HeadlessCapture capture;
//     if (!capture.Init(540, 960, &error)) { ... }
//     capture.RenderFrame(*scenes.activeScene());
//     capture.Save("run.png", &error);

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "render/OffscreenContext.h"
#include "render/Renderer.h"

namespace engine {
class Scene;
} // namespace engine

namespace render {

class HeadlessCapture {
public:
    HeadlessCapture() = default;
    ~HeadlessCapture();
    HeadlessCapture(const HeadlessCapture&) = delete;
    HeadlessCapture& operator=(const HeadlessCapture&) = delete;

    /// Makes the offscreen context and renderer for frames of `width` x `height` pixels. False,
    /// with `error` set when given, when there is no GL ES 3.0 to be had.
    bool Init(int width, int height, std::string* error = nullptr);
    /// Whether Init succeeded.
    bool ready() const { return renderer_ != nullptr; }
    /// Draws one frame of `scene` and reads its pixels back. False before Init.
    bool RenderFrame(const engine::Scene& scene);
    /// Writes the last frame as an RGB PNG. False, with `error` set when given, when no frame
    /// was drawn yet or the file cannot be written.
    bool Save(const std::string& path, std::string* error = nullptr) const;

    int width() const { return context_.width(); }
    int height() const { return context_.height(); }
    /// The last frame, RGB, bottom row first.
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    /// The cost of the last frame.
    const RenderStats& stats() const;
    /// The renderer, for callers that want more than one frame's pixels.
    Renderer* renderer() const { return renderer_.get(); }
    /// The GL renderer and version, for the log.
    std::string glName() const { return context_.rendererName(); }

private:
    OffscreenContext context_;
    std::unique_ptr<Renderer> renderer_;
    std::vector<std::uint8_t> pixels_;
};

} // namespace render
