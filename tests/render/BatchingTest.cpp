// Small scenes drawn offscreen: merged static parts and instanced coins show exactly what is
// active and where it is, textures are sampled nearest, and a radial fill cuts its sector.

#include <memory>

#include "platform/Camera.h"
#include "platform/Material.h"
#include "platform/Mesh.h"
#include "platform/MeshRenderer.h"
#include "platform/Sprite.h"
#include "platform/Texture.h"
#include "platform/UiCanvas.h"
#include "platform/UiImage.h"
#include "platform/UiPanel.h"
#include "platform/UiRect.h"
#include "render/DetailLevel.h"
#include "render/RenderFixture.h"

namespace {

using engine::GameObject;
using engine::Scene;

constexpr int kSize = 200;
// At depth 10 with a 60 degree view, one unit is this many pixels of a 200-pixel frame.
const float kPixelsPerUnit = 100.0f / (10.0f * std::tan(glm::radians(30.0f)));
const glm::ivec3 kSky(0, 0, 0);

class BatchingTest : public render_test::RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        OpenCapture(kSize, kSize);
    }
    static void AddCamera(Scene& s) {
        GameObject& cam = s.CreateObject("Camera");
        cam.AddComponent<engine::Camera>().backgroundColor = {0.0f, 0.0f, 0.0f, 1.0f};
        s.SetMainCamera(&cam);
    }
    static GameObject& Box(Scene& s, const char* name, GameObject* parent, glm::vec3 at, glm::vec4 colour,
                           const std::shared_ptr<engine::Material>& m) {
        GameObject& o = s.CreateObject(name, parent ? &parent->transform() : nullptr);
        o.transform().SetLocalPosition(at);
        auto mesh = std::make_shared<engine::Mesh>();
        mesh->AddBox(glm::vec3(-0.5f), glm::vec3(0.5f), colour);
        auto& r = o.AddComponent<engine::MeshRenderer>();
        r.mesh = mesh;
        r.materials.push_back(m);
        return o;
    }
    /// The pixel where the world point `p` (camera at the origin looking along +z) lands.
    glm::ivec3 At(glm::vec3 p) const {
        const float s = 10.0f / p.z;
        return Pixel(static_cast<int>(100.0f + p.x * s * kPixelsPerUnit),
                     static_cast<int>(100.0f + p.y * s * kPixelsPerUnit));
    }
};

TEST_F(BatchingTest, MergedPartsAndCoinsShowWhatIsActiveWhereItIs) {
    GameObject *root = nullptr, *left = nullptr, *right = nullptr, *coin = nullptr;
    Scene& s = LoadScene([&](Scene& sc) {
        AddCamera(sc);
        auto unlit = std::make_shared<engine::Material>("Unlit", "Plain");
        root = &sc.CreateObject("Block");
        root->transform().SetLocalPosition({0.0f, 0.0f, 10.0f});
        left = &Box(sc, "Left", root, {-2.0f, 0.0f, 0.0f}, {1, 0, 0, 1}, unlit);
        right = &Box(sc, "Right", root, {2.0f, 0.0f, 0.0f}, {0, 1, 0, 1}, unlit);
        coin = &Box(sc, "Coin", root, {0.0f, 2.0f, 0.0f}, {1, 1, 0, 1}, unlit);
        coin->SetTag("Coin");
    });
    const glm::ivec3 red(255, 0, 0), green(0, 255, 0), yellow(255, 255, 0);

    Render(s);
    EXPECT_EQ(At({-2, 0, 10}), red);
    EXPECT_EQ(At({2, 0, 10}), green);
    EXPECT_EQ(At({0, 2, 10}), yellow);
    EXPECT_EQ(capture.stats().worldDrawCalls, 2) << "one merged batch and one coin draw";
    EXPECT_EQ(capture.stats().mergedBatches, 1);

    coin->SetActive(false);
    Render(s);
    EXPECT_EQ(At({0, 2, 10}), kSky) << "a coin switched off stops drawing";

    right->SetActive(false);
    Render(s);
    EXPECT_EQ(At({2, 0, 10}), kSky) << "a merged part switched off stops drawing";
    EXPECT_EQ(At({-2, 0, 10}), red);

    right->SetActive(true);
    left->transform().SetLocalPosition({-3.0f, 0.0f, 0.0f});
    Render(s);
    EXPECT_EQ(At({-3, 0, 10}), red) << "a part moved inside its tree is drawn where it is";
    EXPECT_EQ(At({-2, 0, 10}), kSky);
    EXPECT_EQ(At({2, 0, 10}), green);

    // The whole tree moving is drawn with the tree's matrix: nothing is rebuilt.
    Render(s);
    root->transform().SetLocalPosition({1.0f, 0.0f, 10.0f});
    Render(s);
    EXPECT_EQ(capture.stats().batchesBuilt, 0);
    EXPECT_EQ(At({3, 0, 10}), green);
    EXPECT_EQ(At({-2, 0, 10}), red);
}

// Parts of one tree in different materials draw in the order the scene holds them, whatever
// the order of the materials in memory: of two parts in the same place the later one shows
// (depth ties go to the later draw), in every run of the program alike.
TEST_F(BatchingTest, PartsOfOneTreeDrawInTheSceneOrderOfTheirMaterials) {
    auto a = std::make_shared<engine::Material>("Unlit", "A");
    auto b = std::make_shared<engine::Material>("Unlit", "B");
    // The first part gets the material at the higher address.
    if (a.get() < b.get()) std::swap(a, b);
    Scene& s = LoadScene([&](Scene& sc) {
        AddCamera(sc);
        GameObject& root = sc.CreateObject("Block");
        root.transform().SetLocalPosition({0.0f, 0.0f, 10.0f});
        Box(sc, "First", &root, {0.0f, 0.0f, 0.0f}, {1, 0, 0, 1}, a);
        Box(sc, "Second", &root, {0.0f, 0.0f, 0.0f}, {0, 1, 0, 1}, b);
    });
    Render(s);
    EXPECT_EQ(At({0, 0, 10}), glm::ivec3(0, 255, 0));
}

TEST_F(BatchingTest, PixelArtIsSampledNearestAndRadialFillsCutTheirSector) {
    GameObject *dial = nullptr, *picture = nullptr;
    Scene& s = LoadScene([&](Scene& sc) {
        GameObject& canvas = sc.CreateObject("Canvas");
        canvas.AddComponent<engine::UiCanvas>(0);
        engine::UiRectDef stretch;
        stretch.stretch = true;
        canvas.AddComponent<engine::UiRect>(stretch);

        // A 2 x 2 checker stretched over the lower left of the canvas.
        auto checker = std::make_shared<engine::Texture>("Checker", 2, 2, engine::Rgba8(0, 0, 0, 255));
        checker->SetPixel(0, 0, {255, 255, 255, 255});
        checker->SetPixel(1, 1, {255, 255, 255, 255});
        picture = &sc.CreateObject("Picture", &canvas.transform());
        picture->AddComponent<engine::UiRect>(engine::UiRectDef{{0, 0}, {0, 0}, {0, 0}, {800, 1600}, false});
        picture->AddComponent<engine::UiPanel>(glm::vec4(1.0f), engine::Sprite::CreateWhole(checker, {0.5f, 0.5f}));

        // A dial a quarter full in the right half.
        dial = &sc.CreateObject("Dial", &canvas.transform());
        dial->AddComponent<engine::UiRect>(engine::UiRectDef{{0.75f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 400}, false});
        auto& image = dial->AddComponent<engine::UiImage>(nullptr, glm::vec4(0, 0, 1, 1));
        image.fillMethod = engine::UiFillMethod::Radial360;
        image.SetFillAmount(0.25f);
    });
    Render(s);

    const engine::Rect r = ScreenRect(*picture);
    const int x0 = static_cast<int>(r.x) + 1, y0 = static_cast<int>(r.y) + 1;
    const int x1 = static_cast<int>(r.x + r.width) - 1, y1 = static_cast<int>(r.y + r.height) - 1;
    int white = 0, black = 0, other = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const glm::ivec3 p = Pixel(x, y);
            white += p == glm::ivec3(255) ? 1 : 0;
            black += p == glm::ivec3(0) ? 1 : 0;
            other += (p != glm::ivec3(255) && p != glm::ivec3(0)) ? 1 : 0;
        }
    }
    EXPECT_EQ(other, 0) << "no blended texels";
    EXPECT_NEAR(white, black, 2 * (x1 - x0 + y1 - y0));
    EXPECT_EQ(Pixel(x0 + 2, y0 + 2), glm::ivec3(255)) << "bottom-left texel is white: rows go bottom first";
    EXPECT_EQ(Pixel(x0 + 2, y1 - 2), glm::ivec3(0));

    const engine::Rect d = ScreenRect(*dial);
    const glm::vec2 c = d.center();
    const float q = d.width * 0.25f;
    const glm::ivec3 blue(0, 0, 255);
    EXPECT_EQ(Pixel(static_cast<int>(c.x + q), static_cast<int>(c.y + q)), blue) << "upper right: filled";
    EXPECT_EQ(Pixel(static_cast<int>(c.x - q), static_cast<int>(c.y + q)), kSky) << "upper left: empty";
    EXPECT_EQ(Pixel(static_cast<int>(c.x + q), static_cast<int>(c.y - q)), kSky) << "lower right: empty";

    dial->GetComponent<engine::UiImage>()->SetFillAmount(0.75f);
    Render(s);
    EXPECT_EQ(Pixel(static_cast<int>(c.x + q), static_cast<int>(c.y - q)), blue);
    EXPECT_EQ(Pixel(static_cast<int>(c.x - q), static_cast<int>(c.y - q)), blue);
    EXPECT_EQ(Pixel(static_cast<int>(c.x - q), static_cast<int>(c.y + q)), kSky);
}

} // namespace

namespace {

// Meshes seen both near and far take a draw for each form while the frame has room, and two
// draws become one (the full mesh for every instance) where it would go over its budget,
// those that save the fewest triangles first. Seen from in front, a box is drawn without its
// back (10 triangles of 12); joined, the far instance keeps only what both leave out.
TEST_F(BatchingTest, NearAndFarFormsShareADrawWhenTheBudgetIsShort) {
    auto run = [&](int kinds) {
        Scene& s = LoadScene([&](Scene& sc) {
            AddCamera(sc);
            auto unlit = std::make_shared<engine::Material>("Unlit", "Plain");
            for (int k = 0; k < kinds; ++k) {
                // Kind k: k + 1 boxes (12 triangles each), and from afar one square (2).
                auto mesh = std::make_shared<engine::Mesh>();
                for (int b = 0; b <= k; ++b)
                    mesh->AddBox(glm::vec3(-0.2f), glm::vec3(0.2f), {1, 0, 0, 1});
                auto far = std::make_shared<engine::Mesh>();
                far->AddBoxFace(engine::BoxFace::NegZ, glm::vec3(-0.2f), glm::vec3(0.2f), {1, 0, 0, 1}, {});
                mesh->farMesh = far;
                mesh->farDetail = 0.1f; // the stand-in from about 8.7 units
                for (const glm::vec3 at : {glm::vec3(0.0f, 0.0f, 5.0f), glm::vec3(1.5f, 0.0f, 16.0f)}) {
                    GameObject& o = sc.CreateObject("Item");
                    o.transform().SetLocalPosition(at);
                    auto& r = o.AddComponent<engine::MeshRenderer>();
                    r.mesh = mesh;
                    r.materials.push_back(unlit);
                }
            }
        });
        Render(s);
        return capture.stats();
    };

    const render::RenderStats few = run(5);
    EXPECT_EQ(few.worldDrawCalls, 10);
    EXPECT_EQ(few.standInsJoined, 0);
    EXPECT_EQ(few.triangles, 10 * (1 + 2 + 3 + 4 + 5) + 5 * 2) << "the far ones as stand-ins";

    const render::RenderStats many = run(40);
    EXPECT_EQ(many.worldDrawCalls, render::kDrawCallBudget);
    EXPECT_EQ(many.standInsJoined, 80 - render::kDrawCallBudget);
    std::int64_t want = 0;
    for (int k = 0; k < 40; ++k)
        want += k < 20 ? 2 * 10 * (k + 1) : 10 * (k + 1) + 2; // the 20 smallest kinds joined
    EXPECT_EQ(many.triangles, want);
    EXPECT_TRUE(Near(At({1.5f, 0, 16}), glm::ivec3(255, 0, 0), 8)) << "a joined far instance still shows";
}

} // namespace
