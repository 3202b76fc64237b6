#pragma once
// The cheapest frame a renderer could draw at a given size: a clear and one full-screen
// textured quad. Frame times of the real scene are compared with it in the same context, so
// that the rasteriser's own fixed cost per pixel (clear, one textured fill, resolve) is taken out
// of the comparison. Needs a current GL context for Init, Draw and the destructor.

#include <string>

#include "render/Renderer.h"
#include "render/ShaderProgram.h"

namespace render {

class FloorFrame {
public:
    FloorFrame() = default;
    ~FloorFrame();
    FloorFrame(const FloorFrame&) = delete;
    FloorFrame& operator=(const FloorFrame&) = delete;

    /// Compiles the shader and makes the quad and its 256 x 256 texture. False, with `error`
    /// set when given, when the context cannot run them.
    bool Init(std::string* error = nullptr);
    /// Clears `target` and covers it with the textured quad (one draw call, two triangles).
    void Draw(const RenderTarget& target);

private:
    ShaderProgram shader_;
    unsigned vao_ = 0;
    unsigned vbo_ = 0;
    unsigned texture_ = 0;
};

} // namespace render
