// Culling leaves out only what cannot show: frames of the run scene, straight and bent hard
// each way, are the same pixels with and without it (what lies outside the view or in the fog,
// and the faces turned away from the eye), and a box outside the straight view that the bend
// swings into it is still drawn.

#include <memory>
#include <vector>

#include "platform/Camera.h"
#include "platform/Material.h"
#include "platform/Mesh.h"
#include "platform/MeshRenderer.h"
#include "platform/SettingsStore.h"
#include "render/RenderFixture.h"
#include "scenes/MainScene.h"
#include "scenes/Scenes.h"
#include "world/ShaderSeting.h"

namespace {

using engine::GameObject;
using engine::Scene;

class CullingTest : public render_test::RenderFixture {
protected:
    /// The frame drawn with culling on and off: the pixels that differ, and what was culled.
    std::pair<int, int> Compare(const Scene& s) {
        capture.renderer()->SetCulling(false);
        Render(s);
        const std::vector<std::uint8_t> all = capture.pixels();
        EXPECT_EQ(capture.stats().culled, 0);
        const std::int64_t allTriangles = capture.stats().triangles;
        capture.renderer()->SetCulling(true);
        Render(s);
        // The faces turned away from the eye go too, not only what lies outside the view.
        EXPECT_LT(capture.stats().triangles * 4, allTriangles * 3);
        int differing = 0;
        for (std::size_t i = 0; i < all.size(); i += 3) {
            differing += (all[i] != capture.pixels()[i] || all[i + 1] != capture.pixels()[i + 1] ||
                          all[i + 2] != capture.pixels()[i + 2])
                             ? 1
                             : 0;
        }
        return {differing, capture.stats().culled};
    }
};

TEST_F(CullingTest, RunFramesAreTheSameWithAndWithoutIt) {
    scenes::RegisterScenes(scenes);
    scenes.LoadNow(scenes::kMainSceneIndex);
    Scene& s = *scenes.activeScene();
    OpenCapture(270, 480);
    int culled = 0;
    for (const glm::vec2 offset : {glm::vec2(0, 0), glm::vec2(10, 0), glm::vec2(-10, 0), glm::vec2(0, 8),
                                   glm::vec2(0, -8), glm::vec2(12, -6)}) {
        SCOPED_TRACE(testing::Message() << "bend " << offset.x << ", " << offset.y);
        Step(60);
        for (const auto& m : s.FindObjectOfType<ShaderSeting>()->blocksMaterialList) {
            m->SetVector("_QOffset", glm::vec4(offset, 0.0f, 0.0f));
        }
        const auto [differing, n] = Compare(s);
        EXPECT_EQ(differing, 0);
        culled += n;
    }
    EXPECT_GT(culled, 0) << "some of the run lies outside the view";
}

TEST_F(CullingTest, BoxTheBendSwingsIntoViewIsDrawn) {
    std::shared_ptr<engine::Material> bend;
    Scene& s = LoadScene([&](Scene& sc) {
        GameObject& cam = sc.CreateObject("Camera");
        cam.AddComponent<engine::Camera>().backgroundColor = {0.0f, 0.0f, 0.0f, 1.0f};
        sc.SetMainCamera(&cam);
        bend = std::make_shared<engine::Material>("WorldBend", "Bent");
        bend->SetFloat("_Dist", 40.0f);
        // Beside the straight view: at depth 40 it spans 23 units either side of the middle.
        GameObject& o = sc.CreateObject("Aside");
        o.transform().SetLocalPosition({30.0f, 0.0f, 40.0f});
        auto mesh = std::make_shared<engine::Mesh>();
        mesh->AddBox(glm::vec3(-2.0f), glm::vec3(2.0f), {0, 1, 0, 1});
        auto& r = o.AddComponent<engine::MeshRenderer>();
        r.mesh = mesh;
        r.materials.push_back(bend);
    });
    OpenCapture(200, 200);
    auto drawn = [&] { return 200 * 200 - Count(0, 0, 200, 200, {0, 0, 0}, 8); };
    bend->SetVector("_QOffset", glm::vec4(0.0f));
    Render(s);
    EXPECT_EQ(capture.stats().culled, 1);
    EXPECT_EQ(drawn(), 0);
    int shown = 0;
    for (float x : {20.0f, -20.0f}) {
        bend->SetVector("_QOffset", glm::vec4(x, 0.0f, 0.0f, 0.0f));
        const auto [differing, culled] = Compare(s);
        EXPECT_EQ(differing, 0) << "bend " << x;
        shown += culled == 0 && drawn() > 100 ? 1 : 0;
    }
    EXPECT_EQ(shown, 1) << "one way the bend brings the box into view";
}

} // namespace
