#include "render/WorldShader.h"

namespace render {

namespace {

// The world shader comes in four variants, chosen per draw by two defines:
//   TEXTURED  the material has a main texture; without it the texture fetch is left out, which
//             is most of a fragment's cost on a software rasteriser.
//   CUTOUT    some texel, vertex colour or tint can fall below half alpha, so the fragment may
//             be discarded. A shader that may discard makes llvmpipe (and many GPUs) test and
//             write depth after shading, so every hidden layer is shaded in full; the variant
//             without it lets depth reject hidden fragments before the shader runs.
// Materials with "_Blend" above 0 (the blob shadow) are translucent: drawn after everything
// opaque, blended by their alpha, without writing depth and without the cut-out.
// Tint, light and fog are applied per vertex: the faces are flat-coloured, so a colour mixed
// with the fog at the corners and interpolated equals the per-fragment mix.
//
// The bend works in eye space: a vertex at depth d moves by _QOffset.xy * (d / _Dist)^2, so
// the near track stays put and the far end swings sideways and up or down. Fog grows with the
// square of depth and is complete a little beyond _Dist.
constexpr const char* kWorldVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 aModel0;
layout(location = 5) in vec4 aModel1;
layout(location = 6) in vec4 aModel2;
layout(location = 7) in vec4 aModel3;
uniform mat4 uView;
uniform mat4 uProjection;
uniform vec2 uBendOffset;
uniform float uInvDist;
uniform float uLit;
uniform vec4 uTint;
uniform vec4 uFog;
#ifdef TEXTURED
out vec2 vUv;
out vec4 vScale; // lit colour times what the fog leaves of it; alpha for the cut-out
out vec3 vFogAdd; // the fog's share of the final colour
#else
out vec4 vColor; // the final colour; alpha for the cut-out
#endif
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 eye = uView * (model * vec4(aPosition, 1.0));
    float depth = max(-eye.z, 0.0);
    float t = depth * uInvDist;
    eye.xy += uBendOffset * (t * t);
    gl_Position = uProjection * eye;
    vec3 n = normalize(mat3(model) * aNormal);
    float diffuse = max(dot(n, normalize(vec3(0.35, 0.85, -0.4))), 0.0);
    float light = mix(1.0, 0.6 + 0.4 * diffuse + 0.1 * max(-n.z, 0.0), uLit);
    float f = clamp(t / 1.1, 0.0, 1.0);
    float fog = f * f * uFog.a;
    vec4 c = aColor * uTint;
#ifdef TEXTURED
    vUv = aUv;
    vScale = vec4(c.rgb * (light * (1.0 - fog)), c.a);
    vFogAdd = uFog.rgb * fog;
#else
    vColor = vec4(mix(c.rgb * light, uFog.rgb, fog), c.a);
#endif
}
)";

constexpr const char* kWorldFragment = R"(
precision mediump float;
#ifdef TEXTURED
uniform sampler2D uTexture;
in vec2 vUv;
in vec4 vScale;
in vec3 vFogAdd;
#else
in vec4 vColor;
#endif
uniform float uBlend; // 1 for a translucent draw: the alpha goes out for blending
out vec4 outColor;
void main() {
#ifdef TEXTURED
    vec4 texel = texture(uTexture, vUv);
#ifdef CUTOUT
    if (texel.a * vScale.a < 0.5) discard;
#endif
    outColor = vec4(texel.rgb * vScale.rgb + vFogAdd, mix(1.0, texel.a * vScale.a, uBlend));
#else
#ifdef CUTOUT
    if (vColor.a < 0.5) discard;
#endif
    outColor = vec4(vColor.rgb, mix(1.0, vColor.a, uBlend));
#endif
}
)";

} // namespace

bool WorldProgram::Build(bool textured, bool cutout, std::string& error) {
    std::string defines = "#version 300 es\n";
    if (textured) defines += "#define TEXTURED 1\n";
    if (cutout) defines += "#define CUTOUT 1\n";
    const std::string vertex = defines + kWorldVertex;
    const std::string fragment = defines + kWorldFragment;
    if (!program.Build(vertex.c_str(), fragment.c_str(), error)) return false;
    uView = program.Uniform("uView");
    uProjection = program.Uniform("uProjection");
    uBendOffset = program.Uniform("uBendOffset");
    uInvDist = program.Uniform("uInvDist");
    uLit = program.Uniform("uLit");
    uTint = program.Uniform("uTint");
    uFog = program.Uniform("uFog");
    uTexture = program.Uniform("uTexture");
    uBlend = program.Uniform("uBlend");
    return true;
}

} // namespace render
