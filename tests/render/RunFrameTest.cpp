// Frames of the real run scene after a few headless frames: the HUD text is drawn, the track
// bends with the offset and fades into the fog colour, the frame can be saved as a PNG, and
// the frame costs a few dozen draw calls.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/Camera.h"
#include "platform/Material.h"
#include "platform/MeshRenderer.h"
#include "platform/SettingsStore.h"
#include "platform/UiText.h"
#include "render/RenderFixture.h"
#include "scenes/MainScene.h"
#include "scenes/Scenes.h"
#include "world/ShaderSeting.h"

namespace {

using engine::GameObject;

constexpr int kWidth = 540;
constexpr int kHeight = 960;

class RunFrameTest : public render_test::RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        scenes::RegisterScenes(scenes);
        scenes.LoadNow(scenes::kMainSceneIndex);
        scene_ = scenes.activeScene();
        Step(30);
        OpenCapture(kWidth, kHeight);
    }
    engine::Scene& scene() const { return *scene_; }
    ShaderSeting& bend() const { return *scene().FindObjectOfType<ShaderSeting>(); }
    /// Writes the bend and fog parameters to every world material, as the driver does.
    void SetWorld(glm::vec2 offset, float dist, glm::vec4 fog) const {
        for (const auto& m : bend().blocksMaterialList) {
            m->SetVector("_QOffset", glm::vec4(offset, 0.0f, 0.0f));
            m->SetFloat("_Dist", dist);
            m->SetColor("_Color", fog);
        }
    }
    /// Black sky, so that drawn geometry stands apart from it, and only the floor and the low
    /// hazards: the houses, the walls, the chaser and the HUD would hide the far end.
    void TrackOnBlack() const {
        scene().mainCamera()->GetComponent<engine::Camera>()->backgroundColor = {0.0f, 0.0f, 0.0f, 1.0f};
        std::vector<engine::MeshRenderer*> all;
        engine::MeshRenderer::InScene(scene(), all);
        for (engine::MeshRenderer* r : all) {
            const std::string& m = r->material() ? r->material()->name() : std::string();
            if (m == "Building" || m == "Wall" || m == "Actor") r->SetEnabled(false);
        }
        scene().FindByName("Canvas")->SetActive(false); // the HUD's pause button sits over the far end
    }
    /// Mean column of the non-black pixels in rows [y0, y1).
    double MeanColumn(int y0, int y1) const {
        double sum = 0.0;
        int n = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                if (!Near(Pixel(x, y), {0, 0, 0}, 8)) {
                    sum += x;
                    ++n;
                }
            }
        }
        return n > 0 ? sum / n : -1.0;
    }
    /// The highest row with geometry in the middle fifth of the columns.
    int Horizon() const {
        for (int y = kHeight - 1; y >= 0; --y) {
            int n = 0;
            for (int x = kWidth * 2 / 5; x < kWidth * 3 / 5; ++x) n += Near(Pixel(x, y), {0, 0, 0}, 8) ? 0 : 1;
            if (n > kWidth / 20) return y;
        }
        return -1;
    }

    engine::Scene* scene_ = nullptr;
};

TEST_F(RunFrameTest, HudTextIsDrawnInItsLabels) {
    GameObject* coins = scene().FindByName("CoinLabel");
    GameObject* distance = scene().FindByName("DistanceLabel");
    ASSERT_NE(coins, nullptr);
    ASSERT_NE(distance, nullptr);
    const glm::ivec3 gold = Byte(coins->GetComponent<engine::UiText>()->color);
    auto inRect = [&](const GameObject& o, glm::ivec3 colour) {
        const engine::Rect r = ScreenRect(o);
        return Count(static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.x + r.width),
                     static_cast<int>(r.y + r.height), colour, 40);
    };

    Render(scene());
    const int goldText = inRect(*coins, gold);
    const int whiteText = inRect(*distance, {255, 255, 255});
    EXPECT_GT(goldText, 40);
    EXPECT_GT(whiteText, 100);

    // The same frame without the texts: those pixels came from the labels.
    coins->GetComponent<engine::UiText>()->text.clear();
    distance->GetComponent<engine::UiText>()->text.clear();
    Render(scene());
    EXPECT_LT(inRect(*coins, gold), goldText / 10);
    EXPECT_LT(inRect(*distance, {255, 255, 255}), whiteText / 10);
}

TEST_F(RunFrameTest, TrackBendsWithTheOffset) {
    TrackOnBlack();
    const glm::vec4 fog(0.0f, 0.0f, 0.0f, 1.0f);
    SetWorld({0.0f, 0.0f}, 60.0f, fog);
    Render(scene());
    const int horizon = Horizon();
    ASSERT_GT(horizon, kHeight / 3);
    const double farStraight = MeanColumn(horizon - 20, horizon - 2);
    const double nearStraight = MeanColumn(0, 40);

    SetWorld({8.0f, 0.0f}, 60.0f, fog);
    Render(scene());
    EXPECT_GT(MeanColumn(horizon - 20, horizon - 2) - farStraight, 15.0) << "far end moves right";
    EXPECT_NEAR(MeanColumn(0, 40), nearStraight, 3.0) << "the near track stays";

    SetWorld({-8.0f, 0.0f}, 60.0f, fog);
    Render(scene());
    EXPECT_LT(MeanColumn(horizon - 20, horizon - 2) - farStraight, -15.0) << "far end moves left";

    SetWorld({0.0f, 6.0f}, 60.0f, fog);
    Render(scene());
    EXPECT_GT(Horizon(), horizon + 15) << "far end rises";
}

TEST_F(RunFrameTest, FogColourDominatesFarAway) {
    TrackOnBlack();
    const glm::ivec3 magenta(255, 0, 255);
    SetWorld({0.0f, 0.0f}, 60.0f, {1.0f, 0.0f, 1.0f, 1.0f});
    Render(scene());
    // The farthest thing in each column is its highest drawn pixel (the floor's far edge, or a
    // barrier standing in front of it in a few columns).
    int columns = 0, fogged = 0;
    for (int x = 0; x < kWidth; ++x) {
        for (int y = kHeight - 1; y >= 0; --y) {
            if (Near(Pixel(x, y), {0, 0, 0}, 8)) continue;
            ++columns;
            fogged += Near(Pixel(x, y), magenta, 60) ? 1 : 0;
            break;
        }
    }
    EXPECT_GT(columns, kWidth / 2);
    EXPECT_GT(fogged, columns / 2) << "far pixels take the fog colour";
    const int nearMagenta = Count(0, 0, kWidth, 5, magenta, 60);
    EXPECT_EQ(nearMagenta, 0);

    // With the fog distance far beyond the track, nothing takes the fog colour.
    SetWorld({0.0f, 0.0f}, 1.0e6f, {1.0f, 0.0f, 1.0f, 1.0f});
    Render(scene());
    EXPECT_EQ(Count(0, 0, kWidth, kHeight, magenta, 60), 0);
}

TEST_F(RunFrameTest, FrameCostsAFewDozenDrawCalls) {
    Render(scene());
    const render::RenderStats& s = capture.stats();
    EXPECT_LE(s.drawCalls, 60);
    EXPECT_GT(s.mergedBatches, 0);
    EXPECT_GT(s.instances, 20) << "coins go through instanced draws";
    EXPECT_GT(s.triangles, 1000);
    std::printf("run frame: %d draw calls (%d world, %d UI), %lld triangles, %d merged batches, %d instances\n",
                s.drawCalls, s.worldDrawCalls, s.uiDrawCalls, static_cast<long long>(s.triangles), s.mergedBatches,
                s.instances);

    // Built once: the next frames reuse the merged batches.
    Step(1);
    Render(scene());
    EXPECT_EQ(capture.stats().batchesBuilt, 0);
}

TEST_F(RunFrameTest, SavesAReadablePng) {
    Render(scene());
    const auto path = std::filesystem::temp_directory_path() / "blockrun_run_frame.png";
    std::string error;
    ASSERT_TRUE(capture.Save(path.string(), &error)) << error;
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> head(33);
    ASSERT_TRUE(in.read(reinterpret_cast<char*>(head.data()), 33));
    const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    EXPECT_TRUE(std::equal(signature, signature + 8, head.begin()));
    auto be32 = [&](int at) {
        return (head[at] << 24) | (head[at + 1] << 16) | (head[at + 2] << 8) | head[at + 3];
    };
    EXPECT_EQ(std::string(head.begin() + 12, head.begin() + 16), "IHDR");
    EXPECT_EQ(be32(16), kWidth);
    EXPECT_EQ(be32(20), kHeight);
    EXPECT_EQ(head[24], 8) << "8 bits per channel";
    EXPECT_EQ(head[25], 2) << "RGB";
    if (const char* keep = std::getenv("BLOCKRUN_KEEP_SCREENSHOT")) {
        std::filesystem::copy_file(path, keep, std::filesystem::copy_options::overwrite_existing);
    }
    std::filesystem::remove(path);
}

} // namespace
