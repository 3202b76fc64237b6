#pragma once
// The UI shader: textured, vertex-coloured triangles in pixels of the target. Needs a current
// GL context for Build and for the destructor.

#include <string>

#include "render/ShaderProgram.h"

namespace render {

struct UiProgram {
    ShaderProgram program;
    int uTexture = -1, uTargetSize = -1;

    /// Compiles and links the program; false with `error` holding the compiler's log.
    bool Build(std::string& error);
};

} // namespace render
