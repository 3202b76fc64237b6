/*
 * Covers a render target with a single textured quad, from a shader, vertex array and texture that
 * Init builds and Draw reuses. Init returns early once the shader has a name, and Draw does
 * nothing while it has none, so Init has to come first. Draw sets the framebuffer, viewport,
 * depth, culling and blending state itself instead of relying on an earlier pass, and leaves depth
 * test, culling and blending off.
 */
#include "render/FloorFrame.h"

#include <cstdint>
#include <vector>

#include <GLES3/gl3.h>

namespace render {

namespace {

// Positions are already clip coordinates, so no matrix is needed and the quad fills any viewport.
// The corner (-1, 1) gets the texture coordinate (0, 1).
constexpr const char* kVertex = R"(#version 300 es
layout(location = 0) in vec2 aPosition;
out vec2 vUv;
void main() {
    vUv = aPosition * 0.5 + 0.5;
    gl_Position = vec4(aPosition, 0.0, 1.0);
}
)";

constexpr const char* kFragment = R"(#version 300 es
precision mediump float;
uniform sampler2D uTexture;
in vec2 vUv;
out vec4 outColor;
void main() { outColor = texture(uTexture, vUv); }
)";

constexpr int kTextureSize = 256;

} // namespace

FloorFrame::~FloorFrame() {
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (texture_) glDeleteTextures(1, &texture_);
}

bool FloorFrame::Init(std::string* error) {
    if (shader_.id()) return true;
    std::string why;
    if (!shader_.Build(kVertex, kFragment, why)) {
        if (error) *error = "floor frame shader: " + why;
        return false;
    }
    const GLint sampler = shader_.Uniform("uTexture");

    // Two counter-clockwise triangles sharing the diagonal from (-1, -1) to (1, 1); the six
    // vertices are the count Draw passes.
    const float corners[] = {-1.0f, -1.0f, 1.0f, -1.0f, 1.0f, 1.0f, -1.0f, -1.0f, 1.0f, 1.0f, -1.0f, 1.0f};
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    // This call records the bound vbo_ in the vertex array, so Draw binds vao_ alone.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glBindVertexArray(0);

    // A checker of 8-texel squares, so that the sampled colour changes across the screen.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kTextureSize) * kTextureSize * 4);
    for (int y = 0; y < kTextureSize; ++y) {
        for (int x = 0; x < kTextureSize; ++x) {
            // At x = 9, y = 3 the squares are 1 and 0, an odd sum, so the texel is dark: red 40,
            // green 9, blue 3.
            const bool light = ((x / 8) + (y / 8)) % 2 == 0;
            std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * kTextureSize + x) * 4];
            p[0] = light ? 230 : 40;
            p[1] = static_cast<std::uint8_t>(x);
            p[2] = static_cast<std::uint8_t>(y);
            p[3] = 255;
        }
    }
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kTextureSize, kTextureSize, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 pixels.data());
    // GL's default minifying filter wants mipmaps; with level 0 alone the texture would be
    // incomplete and sample as black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    glUseProgram(shader_.id());
    glUniform1i(sampler, 0);
    glUseProgram(0);
    if (const GLenum e = glGetError(); e != GL_NO_ERROR) {
        if (error) *error = "floor frame set-up: GL error " + std::to_string(e);
        return false;
    }
    return true;
}

void FloorFrame::Draw(const RenderTarget& target) {
    if (!shader_.id() || target.width <= 0 || target.height <= 0) return;
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glViewport(0, 0, target.width, target.height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    // glClear obeys the depth mask, so with writes off the depth buffer would keep its old
    // contents.
    glDepthMask(GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glUseProgram(shader_.id());
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    glBindVertexArray(0);
}

} // namespace render
