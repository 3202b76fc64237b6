#pragma once
// The world shader: the bend, per-vertex light and fog, in four variants (with or without a
// main texture, with or without the alpha cut-out). Needs a current GL context for Build and
// for the destructor.

#include <string>

#include "render/ShaderProgram.h"

namespace render {

/// The world program in one of its variants, with its uniforms' locations.
struct WorldProgram {
    ShaderProgram program;
    int uView = -1, uProjection = -1, uBendOffset = -1, uInvDist = -1, uLit = -1, uTint = -1, uFog = -1;
    int uTexture = -1, uBlend = -1;

    /// Compiles and links the variant; false with `error` holding the compiler's log.
    bool Build(bool textured, bool cutout, std::string& error);
};

/// How many variants there are, and the index of one of them.
constexpr int kWorldVariants = 4;
constexpr int WorldVariant(bool textured, bool cutout) {
    return (textured ? 2 : 0) + (cutout ? 1 : 0);
}

} // namespace render
