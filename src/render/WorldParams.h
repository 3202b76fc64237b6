#pragma once
// What a material asks of the world shader, read from its shader name and properties. Both
// culling (the bend widens the view volume) and the draw (the uniforms) use it.

#include <glm/glm.hpp>

namespace engine {
class Material;
} // namespace engine

namespace render {

struct WorldParams {
    /// The bend's offset at depth `1 / invDist`, in eye space (x sideways, y up).
    glm::vec2 bend{0.0f};
    /// One over the bend's reference depth; 0 for no bend and no fog.
    float invDist = 0.0f;
    /// 1 for lit, 0 for unlit.
    float lit = 1.0f;
    /// Multiplies the vertex colours.
    glm::vec4 tint{1.0f};
    /// Fog colour in rgb; a is 1 with fog, 0 without.
    glm::vec4 fog{0.0f};
    /// Translucent: drawn last, blended by alpha, without writing depth.
    bool blend = false;
};

/// The world shader's parameters for `m`. "WorldBend" bends and fogs (its "_Color" is the fog
/// colour) and is lit unless its "_Glow" is above 0, "Unlit" is tinted and not lit, anything
/// else is tinted and lit.
WorldParams ParamsOf(const engine::Material& m);

} // namespace render
