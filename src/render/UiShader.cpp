/*
 * Holds the GLSL sources that place UI triangles given in pixels and tint their texture by the
 * vertex colour, and builds the program from them.
 */
#include "render/UiShader.h"

namespace render {

namespace {

// On a target 800 pixels wide, x = 0 maps to -1, 400 to 0 and 800 to 1.
constexpr const char* kUiVertex = R"(#version 300 es
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uTargetSize;
out vec2 vUv;
out vec4 vColor;
void main() {
    gl_Position = vec4(aPosition / uTargetSize * 2.0 - 1.0, 0.0, 1.0);
    vUv = aUv;
    vColor = aColor;
}
)";

constexpr const char* kUiFragment = R"(#version 300 es
precision mediump float;
uniform sampler2D uTexture;
in vec2 vUv;
in vec4 vColor;
out vec4 outColor;
void main() { outColor = texture(uTexture, vUv) * vColor; }
)";
} // namespace

bool UiProgram::Build(std::string& error) {
    if (!program.Build(kUiVertex, kUiFragment, error)) return false;
    // Uniform locations exist only once the program is linked.
    uTexture = program.Uniform("uTexture");
    uTargetSize = program.Uniform("uTargetSize");
    return true;
}

} // namespace render
