// The world shader's variants give the colours of the one shading rule: texel times vertex
// colour times tint, cut out below half alpha, lit for the bend shader and fogged with depth.
// Each case is a box of its own material facing the camera, so each is its own draw.

#include <memory>
#include <optional>
#include <vector>

#include "platform/Camera.h"
#include "platform/Material.h"
#include "platform/Mesh.h"
#include "platform/MeshRenderer.h"
#include "platform/Texture.h"
#include "render/RenderFixture.h"

namespace {

using engine::GameObject;
using engine::Scene;

constexpr int kSize = 200;
const float kPixelsPerUnit = 100.0f / (10.0f * std::tan(glm::radians(30.0f)));
const glm::ivec3 kSky(0, 0, 0);
const glm::ivec3 kMagenta(255, 0, 255);

struct Case {
    const char* what;
    const char* shader;
    std::optional<engine::Rgba8> texel; // a 1 x 1 texture of this colour, or none
    glm::vec4 vertexColour;
    glm::vec4 tint;                     // _Color of the Unlit shader
    float fogDist = 0.0f;               // _Dist of the bend shader (the fog is magenta)
    std::optional<glm::ivec3> expected; // none: anything but the sky or the fog
};

class WorldShadingTest : public render_test::RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        OpenCapture(kSize, kSize);
    }
    /// The pixel where the world point `p` (camera at the origin looking along +z) lands.
    glm::ivec3 At(glm::vec3 p) const {
        const float s = 10.0f / p.z;
        return Pixel(static_cast<int>(100.0f + p.x * s * kPixelsPerUnit),
                     static_cast<int>(100.0f + p.y * s * kPixelsPerUnit));
    }
};

TEST_F(WorldShadingTest, EveryVariantShadesByTheSameRule) {
    // clang-format off
    const std::vector<Case> cases = {
        {"textured, opaque: texel times tint", "Unlit", engine::Rgba8(200, 100, 50, 255), {1, 1, 1, 1},
         {1, 0.5f, 1, 1}, 0, glm::ivec3(200, 50, 50)},
        {"textured, texel below half alpha: cut out", "Unlit", engine::Rgba8(200, 100, 50, 100), {1, 1, 1, 1},
         {1, 1, 1, 1}, 0, kSky},
        {"textured, texel and tint alpha together below half: cut out", "Unlit", engine::Rgba8(200, 100, 50, 200),
         {1, 1, 1, 1}, {1, 1, 1, 0.6f}, 0, kSky},
        {"textured, alpha above half: drawn", "Unlit", engine::Rgba8(200, 100, 50, 200), {0, 1, 1, 1},
         {1, 1, 1, 1}, 0, glm::ivec3(0, 100, 50)},
        {"untextured, opaque: vertex colour times tint", "Unlit", std::nullopt, {0.4f, 0.8f, 1, 1},
         {0.5f, 1, 1, 1}, 0, glm::ivec3(51, 204, 255)},
        {"untextured, vertex alpha below half: cut out", "Unlit", std::nullopt, {1, 1, 1, 0.4f}, {1, 1, 1, 1}, 0,
         kSky},
        {"untextured, tint alpha below half: cut out", "Unlit", std::nullopt, {1, 1, 1, 1}, {1, 1, 1, 0.4f}, 0,
         kSky},
        {"bend, untextured, far beyond the fog distance: fog", "WorldBend", std::nullopt, {0, 1, 0, 1},
         {1, 1, 1, 1}, 2.0f, kMagenta},
        {"bend, textured, far beyond the fog distance: fog", "WorldBend", engine::Rgba8(0, 255, 0, 255),
         {1, 1, 1, 1}, {1, 1, 1, 1}, 2.0f, kMagenta},
        {"bend, textured, fog far away: lit texel", "WorldBend", engine::Rgba8(0, 255, 0, 255), {1, 1, 1, 1},
         {1, 1, 1, 1}, 1.0e6f, std::nullopt},
    };
    // clang-format on
    // Two rows of five boxes, one unit wide, at depth 10.
    auto place = [](std::size_t i) {
        return glm::vec3(-4.0f + 2.0f * static_cast<float>(i % 5), i < 5 ? 2.0f : -2.0f, 10.0f);
    };
    Scene& s = LoadScene([&](Scene& sc) {
        GameObject& cam = sc.CreateObject("Camera");
        cam.AddComponent<engine::Camera>().backgroundColor = {0.0f, 0.0f, 0.0f, 1.0f};
        sc.SetMainCamera(&cam);
        for (std::size_t i = 0; i < cases.size(); ++i) {
            const Case& c = cases[i];
            auto m = std::make_shared<engine::Material>(c.shader, c.what);
            if (c.texel) m->SetMainTexture(std::make_shared<engine::Texture>("Texel", 1, 1, *c.texel));
            if (std::string(c.shader) == "WorldBend") {
                m->SetFloat("_Dist", c.fogDist);
                m->SetVector("_QOffset", glm::vec4(0.0f));
                m->SetColor("_Color", {1, 0, 1, 1});
            } else {
                m->SetColor("_Color", c.tint);
            }
            GameObject& o = sc.CreateObject(c.what);
            o.transform().SetLocalPosition(place(i));
            auto mesh = std::make_shared<engine::Mesh>();
            mesh->AddBox(glm::vec3(-0.5f), glm::vec3(0.5f), c.vertexColour);
            auto& r = o.AddComponent<engine::MeshRenderer>();
            r.mesh = mesh;
            r.materials.push_back(m);
        }
    });
    Render(s);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        // The middle of the face towards the camera, half a unit in front of the box's centre.
        const glm::ivec3 got = At(place(i) - glm::vec3(0.0f, 0.0f, 0.5f));
        if (cases[i].expected) {
            EXPECT_TRUE(Near(got, *cases[i].expected, 3)) << got.x << "," << got.y << "," << got.z;
        } else {
            EXPECT_FALSE(Near(got, kSky, 8));
            EXPECT_FALSE(Near(got, kMagenta, 60));
            EXPECT_GT(got.y, 150) << "the green texel, lit";
        }
    }
}

TEST_F(WorldShadingTest, TranslucentMaterialsBlendOverWhatLiesBehindThem) {
    // The translucent box is made first and stands in front: it must still be drawn after the
    // opaque box behind it, blended by its alpha, and must not hide it through the depth buffer.
    Scene& s = LoadScene([&](Scene& sc) {
        GameObject& cam = sc.CreateObject("Camera");
        cam.AddComponent<engine::Camera>().backgroundColor = {0.0f, 0.0f, 0.0f, 1.0f};
        sc.SetMainCamera(&cam);
        auto box = [&](const char* name, float z, const glm::vec4& colour, bool blend) {
            auto m = std::make_shared<engine::Material>("Unlit", name);
            if (blend) m->SetFloat("_Blend", 1.0f);
            GameObject& o = sc.CreateObject(name);
            o.transform().SetLocalPosition({0.0f, 0.0f, z});
            auto mesh = std::make_shared<engine::Mesh>();
            mesh->AddBox(glm::vec3(-0.5f), glm::vec3(0.5f), colour);
            auto& r = o.AddComponent<engine::MeshRenderer>();
            r.mesh = mesh;
            r.materials.push_back(m);
        };
        box("Translucent", 8.0f, {1, 0, 0, 0.4f}, true);
        box("Opaque", 10.0f, {0, 1, 0, 1}, false);
    });
    Render(s);
    const glm::ivec3 got = At({0.0f, 0.0f, 7.5f});
    EXPECT_TRUE(Near(got, glm::ivec3(102, 153, 0), 4)) << got.x << "," << got.y << "," << got.z;
}

} // namespace
