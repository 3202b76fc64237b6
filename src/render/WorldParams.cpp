#include "render/WorldParams.h"

#include "platform/Material.h"

namespace render {

WorldParams ParamsOf(const engine::Material& m) {
    WorldParams p;
    p.blend = m.GetFloat("_Blend") > 0.0f;
    if (m.shader() == "WorldBend") {
        // Here "_Color" is the fog colour, not a tint.
        const float dist = m.GetFloat("_Dist");
        p.bend = glm::vec2(m.GetVector("_QOffset"));
        p.invDist = dist > 0.0f ? 1.0f / dist : 0.0f;
        if (m.HasColor("_Color") && dist > 0.0f) p.fog = glm::vec4(glm::vec3(m.GetColor("_Color")), 1.0f);
        // A glowing surface (lava) gives off its own light: no shading darkens it.
        if (m.GetFloat("_Glow") > 0.0f) p.lit = 0.0f;
    } else {
        if (m.shader() == "Unlit") p.lit = 0.0f;
        p.tint = m.GetColor("_Color", glm::vec4(1.0f));
    }
    return p;
}

} // namespace render
