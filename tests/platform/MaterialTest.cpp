// Render data: texture pixels and their checks, material parameters and the version the
// renderer watches, box meshes (faces, winding, uvs), the scene's renderer list, and the
// camera matrices agreeing with the mesh winding.

#include <memory>
#include <stdexcept>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/Camera.h"
#include "platform/Material.h"
#include "platform/Mesh.h"
#include "platform/MeshRenderer.h"
#include "platform/Texture.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

TEST(TextureTest, PixelsAreRowsFromTheBottomAndChecked) {
    Texture t("atlas", 3, 2, Rgba8(1, 2, 3, 4));
    ASSERT_EQ(t.pixels().size(), 3u * 2u * 4u);
    EXPECT_EQ(t.GetPixel(2, 1), Rgba8(1, 2, 3, 4));
    t.SetPixel(1, 1, Rgba8(9, 8, 7, 6));
    // Row 1 starts after the three pixels of row 0.
    EXPECT_EQ(t.pixels()[(1 * 3 + 1) * 4], 9);
    EXPECT_EQ(t.pixels()[(1 * 3 + 1) * 4 + 3], 6);
    EXPECT_THROW(t.GetPixel(3, 0), std::out_of_range);
    EXPECT_THROW(t.SetPixel(0, -1, Rgba8(0)), std::out_of_range);

    // A rectangle reaching past the edges is clipped; nothing outside it changes.
    t.FillRect(-5, 1, 7, 100, Rgba8(255));
    EXPECT_EQ(t.GetPixel(0, 1), Rgba8(255));
    EXPECT_EQ(t.GetPixel(1, 1), Rgba8(255));
    EXPECT_EQ(t.GetPixel(2, 1), Rgba8(1, 2, 3, 4));
    EXPECT_EQ(t.GetPixel(0, 0), Rgba8(1, 2, 3, 4));

    EXPECT_THROW(Texture("bad", 0, 4), std::invalid_argument);
    EXPECT_THROW(Texture("bad", 2, 2, std::vector<std::uint8_t>(15)), std::invalid_argument);
    Texture ready("ready", 1, 2, std::vector<std::uint8_t>{1, 1, 1, 1, 5, 6, 7, 8});
    EXPECT_EQ(ready.GetPixel(0, 1), Rgba8(5, 6, 7, 8));
}

TEST(MaterialTest, ParametersByNameAndKind) {
    Material m("WorldBend", "blocks");
    EXPECT_EQ(m.shader(), "WorldBend");
    EXPECT_FALSE(m.HasFloat("_Dist"));
    EXPECT_FLOAT_EQ(m.GetFloat("_Dist", 7.0f), 7.0f);

    m.SetFloat("_Dist", 40.0f);
    m.SetVector("_QOffset", glm::vec4(1, 2, 0, 0));
    m.SetColor("_Color", glm::vec4(0.5f, 0.6f, 0.7f, 1.0f));
    EXPECT_FLOAT_EQ(m.GetFloat("_Dist"), 40.0f);
    EXPECT_EQ(m.GetVector("_QOffset"), glm::vec4(1, 2, 0, 0));
    EXPECT_EQ(m.GetColor("_Color"), glm::vec4(0.5f, 0.6f, 0.7f, 1.0f));
    // Kinds do not mix: a colour is not a vector or a float.
    EXPECT_FALSE(m.HasVector("_Color"));
    EXPECT_FALSE(m.HasFloat("_QOffset"));
    EXPECT_EQ(m.GetVector("_Color", glm::vec4(9)), glm::vec4(9));

    // A name holds one parameter: writing another kind replaces it.
    m.SetVector("_Dist", glm::vec4(3));
    EXPECT_FALSE(m.HasFloat("_Dist"));
    EXPECT_TRUE(m.HasVector("_Dist"));
    EXPECT_EQ(m.params().size(), 3u);
    EXPECT_EQ(m.params().begin()->first, "_Color"); // name order
}

TEST(MaterialTest, VersionGrowsOnlyOnChange) {
    Material m;
    const std::uint64_t v0 = m.version();
    m.SetFloat("_Dist", 1.0f);
    EXPECT_EQ(m.version(), v0 + 1);
    m.SetFloat("_Dist", 1.0f); // same value: the renderer need not upload again
    m.SetShader("Standard");   // the shader it already has
    EXPECT_EQ(m.version(), v0 + 1);
    m.SetFloat("_Dist", 2.0f);
    m.SetColor("_Dist", glm::vec4(2.0f, 0, 0, 0)); // same numbers, other kind: a change
    EXPECT_EQ(m.version(), v0 + 3);

    auto tex = std::make_shared<const Texture>("skin", 2, 2);
    m.SetMainTexture(tex);
    EXPECT_EQ(m.mainTexture(), tex);
    m.SetMainTexture(tex);
    EXPECT_EQ(m.version(), v0 + 4);
    m.SetMainTexture(nullptr);
    m.SetShader("Unlit");
    EXPECT_EQ(m.version(), v0 + 6);
    EXPECT_EQ(m.mainTexture(), nullptr);
}

TEST(MaterialTest, HandlesWriteTheParameterTheirNameFound) {
    Material m;
    const Material::Handle dist = m.SetFloat("_Dist", 1.0f);
    const Material::Handle offset = m.SetVector("_QOffset", glm::vec4(1, 2, 0, 0));
    ASSERT_TRUE(dist.valid());
    EXPECT_FALSE(Material::Handle{}.valid());
    const std::uint64_t v = m.version();

    // An equal value through the handle is no change, another is one; the other parameters
    // and the name order stay as they were.
    m.SetFloat(dist, 1.0f);
    EXPECT_EQ(m.version(), v);
    m.SetFloat(dist, 5.0f);
    m.SetVector(offset, glm::vec4(3, 4, 0, 0));
    EXPECT_EQ(m.version(), v + 2);
    EXPECT_EQ(m.GetFloat("_Dist"), 5.0f);
    EXPECT_EQ(m.GetVector("_QOffset"), glm::vec4(3, 4, 0, 0));
    EXPECT_EQ(m.params().size(), 2u);

    // Another kind through a handle replaces the parameter as it does by name, and a handle
    // made by setting an existing name refers to that same parameter.
    m.SetColor(dist, glm::vec4(7));
    EXPECT_FALSE(m.HasFloat("_Dist"));
    EXPECT_EQ(m.GetColor("_Dist"), glm::vec4(7));
    const Material::Handle again = m.SetFloat("_Dist", 0.5f);
    m.SetFloat(again, 0.25f);
    EXPECT_EQ(m.GetFloat("_Dist"), 0.25f);
    m.SetFloat("_Other", 1.0f); // a new name moves no existing parameter
    m.SetFloat(dist, 0.75f);
    EXPECT_EQ(m.GetFloat("_Dist"), 0.75f);
}

// The face index of a normal, in BoxFace order.
int FaceOf(const glm::vec3& n) {
    const glm::vec3 axes[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (int i = 0; i < 6; ++i) {
        if (n == axes[i]) return i;
    }
    return -1;
}

TEST(MeshTest, BoxFacesPointOutAndWindCounterClockwiseFromOutside) {
    Mesh mesh;
    // Corners given the wrong way round.
    mesh.AddBox(glm::vec3(1, 2, 3), glm::vec3(-1, 0, 1), glm::vec4(0.2f, 0.4f, 0.6f, 1.0f));
    ASSERT_TRUE(mesh.IsValid());
    EXPECT_EQ(mesh.vertexCount(), 24u);
    EXPECT_EQ(mesh.triangleCount(), 12u);
    EXPECT_EQ(mesh.bounds().min, glm::vec3(-1, 0, 1));
    EXPECT_EQ(mesh.bounds().max, glm::vec3(1, 2, 3));

    const glm::vec3 centre(0, 1, 2);
    int perFace[6] = {};
    for (std::size_t t = 0; t < mesh.triangleCount(); ++t) {
        const std::uint32_t i0 = mesh.indices[t * 3], i1 = mesh.indices[t * 3 + 1], i2 = mesh.indices[t * 3 + 2];
        const glm::vec3& n = mesh.normals[i0];
        ASSERT_EQ(n, mesh.normals[i1]);
        ASSERT_EQ(n, mesh.normals[i2]);
        const int face = FaceOf(n);
        ASSERT_GE(face, 0);
        ++perFace[face];
        // The normal points away from the box's centre and every corner lies on its face.
        EXPECT_GT(glm::dot(mesh.positions[i0] - centre, n), 0.0f);
        // Counter-clockwise seen from outside in the z-forward view: the plain cross product
        // points into the box.
        const glm::vec3 c = glm::cross(mesh.positions[i1] - mesh.positions[i0], mesh.positions[i2] - mesh.positions[i0]);
        EXPECT_LT(glm::dot(c, n), 0.0f) << "triangle " << t;
        EXPECT_EQ(mesh.colors[i0], glm::vec4(0.2f, 0.4f, 0.6f, 1.0f));
    }
    for (int f = 0; f < 6; ++f) EXPECT_EQ(perFace[f], 2) << "face " << f;
}

TEST(MeshTest, BoxUvsReadTheRightWayRoundOnEachFace) {
    Mesh mesh;
    BoxUvs uvs;
    for (std::size_t f = 0; f < uvs.size(); ++f) uvs[f] = {glm::vec2(0.1f * f, 0.0f), glm::vec2(0.1f * f + 0.1f, 0.5f)};
    mesh.AddBox(glm::vec3(0), glm::vec3(1), glm::vec4(1), uvs);
    mesh.AddBox(glm::vec3(5), glm::vec3(6)); // a second box follows the first
    ASSERT_TRUE(mesh.IsValid());
    EXPECT_EQ(mesh.indices[36], 24u);

    // On the face the default camera sees (-z), u grows with x and v with y.
    for (std::size_t v = 0; v < 24; ++v) {
        const glm::vec3& n = mesh.normals[v];
        const int face = FaceOf(n);
        const UvRect& r = uvs[static_cast<std::size_t>(face)];
        const glm::vec2 uv = mesh.uvs[v];
        EXPECT_TRUE(uv.x == r.min.x || uv.x == r.max.x);
        EXPECT_TRUE(uv.y == r.min.y || uv.y == r.max.y);
        if (n == glm::vec3(0, 0, -1)) {
            EXPECT_EQ(uv.x == r.max.x, mesh.positions[v].x == 1.0f);
            EXPECT_EQ(uv.y == r.max.y, mesh.positions[v].y == 1.0f);
        }
        if (n == glm::vec3(0, 1, 0)) { // top: up on the picture is +z
            EXPECT_EQ(uv.y == r.max.y, mesh.positions[v].z == 1.0f);
        }
    }
    EXPECT_EQ(mesh.uvs[24], glm::vec2(0, 0)); // the default rectangle is the whole texture
}

class RenderSceneTest : public testing_support::EngineFixture {};

TEST_F(RenderSceneTest, SceneListsItsRenderersAndTheirVisibility) {
    MeshRenderer *a = nullptr, *b = nullptr, *c = nullptr;
    GameObject* parent = nullptr;
    Scene& scene = LoadScene([&](Scene& s) {
        a = &s.CreateObject("a").AddComponent<MeshRenderer>();
        parent = &s.CreateObject("parent");
        b = &s.CreateObject("b", &parent->transform()).AddComponent<MeshRenderer>();
        c = &s.CreateObject("c").AddComponent<MeshRenderer>();
    });
    auto mat = std::make_shared<Material>();
    a->materials = {mat, std::make_shared<Material>()};
    EXPECT_EQ(a->material(), mat.get());
    EXPECT_EQ(b->material(), nullptr);

    std::vector<MeshRenderer*> list;
    MeshRenderer::InScene(scene, list);
    EXPECT_EQ(list, (std::vector<MeshRenderer*>{a, b, c}));
    EXPECT_TRUE(b->visible());
    parent->SetActive(false);
    EXPECT_FALSE(b->visible());
    a->SetEnabled(false);
    EXPECT_FALSE(a->visible());
    EXPECT_TRUE(c->visible());

    // A destroyed renderer leaves the list at the end of the frame.
    scene.Destroy(c->gameObject());
    Step(1);
    list.clear();
    MeshRenderer::InScene(scene, list);
    EXPECT_EQ(list, (std::vector<MeshRenderer*>{a, b}));
    // Renderers of another scene are not listed.
    Scene other("other", 1);
    list.clear();
    MeshRenderer::InScene(other, list);
    EXPECT_TRUE(list.empty());
}

TEST_F(RenderSceneTest, RenderersLeavingInWavesKeepTheOthersInOrder) {
    // Waves of releases, some closed up by a listing and some by the holes outgrowing the list,
    // with renderers made between them: each wave must take out exactly its own.
    std::vector<GameObject*> objects;
    Scene& scene = LoadScene([&](Scene& s) {
        for (int i = 0; i < 40; ++i) {
            objects.push_back(&s.CreateObject("r"));
            objects.back()->AddComponent<MeshRenderer>();
        }
    });
    std::vector<GameObject*> live = objects;
    const auto expectListed = [&] {
        std::vector<MeshRenderer*> want, list;
        for (GameObject* o : live)
            want.push_back(o->GetComponent<MeshRenderer>());
        MeshRenderer::InScene(scene, list);
        EXPECT_EQ(list, want);
    };
    const auto release = [&](auto pick) {
        std::vector<GameObject*> kept;
        for (std::size_t i = 0; i < live.size(); ++i) {
            if (pick(i))
                scene.Destroy(*live[i]);
            else
                kept.push_back(live[i]);
        }
        live = kept;
        Step(1);
    };
    release([](std::size_t i) { return i % 3 == 0; }); // a few holes: closed by the listing
    expectListed();
    live.push_back(&scene.CreateObject("late"));
    live.back()->AddComponent<MeshRenderer>();
    release([&](std::size_t i) { return i + 1 < live.size() && i % 4 != 1; }); // most of them
    live.push_back(&scene.CreateObject("later"));
    live.back()->AddComponent<MeshRenderer>();
    release([](std::size_t i) { return i == 0; });
    expectListed();
}

TEST_F(RenderSceneTest, CameraMatricesAgreeWithTheMeshWinding) {
    Camera* cam = nullptr;
    LoadScene([&](Scene& s) {
        GameObject& o = s.CreateObject("Main Camera");
        o.transform().SetPosition(glm::vec3(0, 2, -5));
        o.transform().SetEulerAngles(glm::vec3(20, 0, 0)); // looking slightly down
        cam = &o.AddComponent<Camera>();
        s.SetMainCamera(&o);
    });
    const glm::mat4 vp = cam->projectionMatrix(9.0f / 16.0f) * cam->worldToCameraMatrix();
    auto ndc = [&](const glm::vec3& p) {
        glm::vec4 c = vp * glm::vec4(p, 1.0f);
        return glm::vec3(c) / c.w;
    };
    // A point ahead and below the camera's height is on screen; a point behind is clipped.
    const glm::vec3 ahead = ndc(glm::vec3(0, 0, 2));
    EXPECT_LT(std::abs(ahead.x), 1e-4f);
    EXPECT_GT(ahead.z, -1.0f);
    EXPECT_LT(ahead.z, 1.0f);
    EXPECT_GT(ndc(glm::vec3(1, 0, 2)).x, ahead.x); // +x is to the right
    glm::vec4 behind = vp * glm::vec4(0, 2, -10, 1);
    EXPECT_LT(behind.w, 0.0f);

    // The face of a box that looks at the camera winds counter-clockwise on screen (GL's front).
    Mesh mesh;
    mesh.AddBox(glm::vec3(-1, -1, 4), glm::vec3(1, 1, 6));
    int front = 0;
    for (std::size_t t = 0; t < mesh.triangleCount(); ++t) {
        const glm::vec3 a = ndc(mesh.positions[mesh.indices[t * 3]]);
        const glm::vec3 b = ndc(mesh.positions[mesh.indices[t * 3 + 1]]);
        const glm::vec3 c = ndc(mesh.positions[mesh.indices[t * 3 + 2]]);
        const float area = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
        const glm::vec3& n = mesh.normals[mesh.indices[t * 3]];
        if (n == glm::vec3(0, 0, -1)) {
            EXPECT_GT(area, 0.0f);
        } else if (n == glm::vec3(0, 0, 1)) {
            EXPECT_LT(area, 0.0f); // the far side
        }
        if (area > 0.0f) ++front;
    }
    // From above and in front the camera sees the near face and the top: 4 front triangles.
    EXPECT_EQ(front, 4);
    EXPECT_EQ(cam->backgroundColor.a, 1.0f);
}

} // namespace
