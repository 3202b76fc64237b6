// The run as a player sees it, frame after frame: the bot plays the real run scene on several
// seeds (lane changes, jumps, rolls and, on some seeds, a flight or the plane) and every other
// frame is drawn small and offscreen. In each one the road fills the bottom rows (no sky shows
// under the runner), the runner is on the screen and nothing hides it (found by drawing the
// frame again without it), and no single colour fills the lower part of the screen (a wall
// right in front of the camera).

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include "app/HeadlessRun.h"
#include "app/Options.h"
#include "platform/Camera.h"
#include "platform/Collider.h"
#include "platform/GameObject.h"
#include "platform/MeshRenderer.h"
#include "platform/Scene.h"
#include "render/HeadlessCapture.h"
#include "runner/Controller.h"
#include "scenes/Scenes.h"

namespace {

constexpr int kWidth = 135;
constexpr int kHeight = 240;
#ifdef BLOCKRUN_SANITIZED
// Under the sanitizers every frame is several times slower and CI runs this test there too:
// half the run on the two seeds that between them fly, enough to catch the same faults in
// reasonable time.
constexpr int kFrames = 1200;
#define BLOCKRUN_RUNVIEW_SEEDS 2, 5
#else
constexpr int kFrames = 2400; // 40 s of play
#define BLOCKRUN_RUNVIEW_SEEDS 1, 2, 3, 4
#endif
constexpr int kEvery = 2;
// The bottom rows of the screen: the road right behind and under the runner.
constexpr int kBottomRows = kHeight / 10;
// Least number of the runner's pixels on the screen for it to count as in view.
constexpr int kMinRunnerPixels = 20;
// The lower two thirds of the screen: the road, the runner and what is near them. The sky
// above is one colour by itself, so it is left out of the share of the most common colour.
constexpr int kLowerRows = kHeight * 2 / 3;
// Most the commonest colour may take of the lower rows. The road alone takes up to 0.70 of them
// in the first frames, while the camera still rises from the ground behind the runner; a lane
// wall right in front of the camera takes 0.96 of them with its top edge near their top.
constexpr double kMaxDominantShare = 0.85;

/// What one drawn frame shows.
struct FrameView {
    int skyAtBottom = 0;    ///< sky-coloured pixels in the bottom rows
    int runnerPixels = 0;   ///< pixels that change when the runner is not drawn
    double topColour = 0.0; ///< share of the lower rows taken by their most common colour
};

bool Near(const std::uint8_t* p, glm::ivec3 c, int tolerance) {
    return std::abs(p[0] - c.x) <= tolerance && std::abs(p[1] - c.y) <= tolerance &&
           std::abs(p[2] - c.z) <= tolerance;
}

bool Under(const engine::Transform* t, const engine::Transform* root) {
    for (; t; t = t->parent()) {
        if (t == root) return true;
    }
    return false;
}

/// Share of the lower rows of a frame (bottom row first) taken by its most common colour, with
/// colours told apart at 5 bits a channel.
double DominantShare(const std::vector<std::uint8_t>& pixels) {
    std::map<int, int> colours;
    const std::size_t end = static_cast<std::size_t>(kLowerRows) * kWidth * 3;
    for (std::size_t i = 0; i < end; i += 3)
        ++colours[(pixels[i] >> 3) << 10 | (pixels[i + 1] >> 3) << 5 | (pixels[i + 2] >> 3)];
    int most = 0;
    for (const auto& [c, n] : colours)
        most = std::max(most, n);
    return static_cast<double>(most) / (kWidth * kLowerRows);
}

/// Options for a bot-played headless run of the run scene.
app::Options BotRun(int seed, int frames) {
    app::Options options;
    std::ostringstream out, err;
    const std::string dataDir = ::testing::TempDir() + "blockrun-runview-" + std::to_string(seed);
    EXPECT_TRUE(
        app::ParseOptions({"--headless", "--scene", "main", "--autoplay", "--seed", std::to_string(seed),
                           "--frames", std::to_string(frames), "--data-dir", dataDir},
                          options, out, err)
            .run)
        << err.str();
    return options;
}

class RunView : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(capture_.Init(kWidth, kHeight, &error)) << error;
    }

    /// The runner's renderers that are drawn now, without its blob shadow.
    static std::vector<engine::MeshRenderer*> RunnerRenderers(const engine::Scene& scene,
                                                              const engine::GameObject& player) {
        std::vector<engine::MeshRenderer*> all, out;
        engine::MeshRenderer::InScene(scene, all);
        for (engine::MeshRenderer* r : all) {
            const engine::Transform& t = r->gameObject().transform();
            if (r->enabled() && Under(&t, &player.transform()) &&
                !Under(&t, player.transform().Find("ShadowPlane")))
                out.push_back(r);
        }
        return out;
    }

    /// Draws the frame and measures it; with BLOCKRUN_RUNVIEW_SHOTS=DIR set, also saves it as
    /// DIR/`name`.png to be looked at.
    FrameView Look(engine::Scene& scene, const std::string& name) {
        FrameView v;
        const engine::GameObject* player = scene.FindWithTag("Player");
        const glm::ivec3 sky = glm::ivec3(glm::round(
            glm::vec3(scene.mainCamera()->GetComponent<engine::Camera>()->backgroundColor) * 255.0f));
        EXPECT_TRUE(capture_.RenderFrame(scene));
        const std::vector<std::uint8_t> with = capture_.pixels(); // bottom row first
        if (const char* dir = std::getenv("BLOCKRUN_RUNVIEW_SHOTS")) {
            std::string error;
            EXPECT_TRUE(capture_.Save(std::string(dir) + "/" + name + ".png", &error)) << error;
        }
        for (int y = 0; y < kBottomRows; ++y) {
            for (int x = 0; x < kWidth; ++x)
                v.skyAtBottom += Near(&with[(static_cast<std::size_t>(y) * kWidth + x) * 3], sky, 6) ? 1 : 0;
        }
        v.topColour = DominantShare(with);

        const auto hidden = RunnerRenderers(scene, *player);
        for (engine::MeshRenderer* r : hidden)
            r->SetEnabled(false);
        EXPECT_TRUE(capture_.RenderFrame(scene));
        for (engine::MeshRenderer* r : hidden)
            r->SetEnabled(true);
        const std::vector<std::uint8_t>& without = capture_.pixels();
        for (std::size_t i = 0; i < with.size(); i += 3) {
            const glm::ivec3 a(with[i], with[i + 1], with[i + 2]),
                b(without[i], without[i + 1], without[i + 2]);
            const glm::ivec3 d = glm::abs(a - b);
            v.runnerPixels += std::max({d.x, d.y, d.z}) > 16 ? 1 : 0;
        }
        return v;
    }

    render::HeadlessCapture capture_;
};

class RunViewTest : public RunView, public ::testing::WithParamInterface<int> {
protected:
    // The seeds together must take the runner into flight or the plane and back down.
    static void TearDownTestSuite() { EXPECT_GT(flightFrames_, 100) << "no seed reached a flight"; }
    static inline int flightFrames_ = 0;
};

TEST_P(RunViewTest, RoadBelowRunnerInViewAndNoSolidScreen) {
    const int seed = GetParam();
    app::HeadlessRun run(BotRun(seed, kFrames), scenes::RegisterScenes);

    int checked = 0, flying = 0, skyFrames = 0, hiddenFrames = 0, solidFrames = 0;
    std::int64_t firstSky = -1, firstHidden = -1, firstSolid = -1;
    run.SetFrameObserver([&](std::int64_t frame, engine::Scene& scene) {
        if (frame % kEvery != 0 || Controller::iDie) return;
        const FrameView v = Look(scene, std::to_string(seed) + "-" + std::to_string(frame));
        ++checked;
        flying += (Controller::iFly || Controller::iPlane) ? 1 : 0;
        if (v.skyAtBottom > 0 && ++skyFrames == 1) firstSky = frame;
        // Not even for a moment: a board just rolled under or a wall just run past is hidden
        // from the camera while it stands in the way.
        if (v.runnerPixels < kMinRunnerPixels && ++hiddenFrames == 1) firstHidden = frame;
        if (v.topColour > kMaxDominantShare && ++solidFrames == 1) firstSolid = frame;
        if (std::getenv("BLOCKRUN_RUNVIEW_LOG")) {
            const glm::vec3 p = scene.FindWithTag("Player")->transform().position();
            const glm::vec3 c = scene.mainCamera()->transform().position();
            std::printf(
                "%d %lld sky %d runner %d top %.2f fly %d y %.2f at %.2f %.2f %.2f cam %.2f %.2f %.2f\n",
                seed, static_cast<long long>(frame), v.skyAtBottom, v.runnerPixels, v.topColour,
                Controller::iFly || Controller::iPlane, p.y, p.x, p.y, p.z, c.x, c.y, c.z);
        }
    });
    const auto opened = run.Open();
    ASSERT_TRUE(opened.ok()) << opened.error;
    run.Run();

    EXPECT_GT(checked, kFrames / kEvery / 2) << "the bot died early on seed " << seed;
    EXPECT_EQ(skyFrames, 0) << "sky under the runner in " << skyFrames << " frames, first at frame "
                            << firstSky;
    EXPECT_EQ(hiddenFrames, 0) << "runner hidden or off screen in " << hiddenFrames
                               << " frames, first at frame " << firstHidden;
    EXPECT_EQ(solidFrames, 0) << "one colour fills the screen in " << solidFrames
                              << " frames, first at frame " << firstSolid;
    flightFrames_ += flying;
    std::printf("seed %d: %d frames checked, %d in flight\n", seed, checked, flying);
}

INSTANTIATE_TEST_SUITE_P(Seeds, RunViewTest, ::testing::Values(BLOCKRUN_RUNVIEW_SEEDS));

// The solid-screen measure must be able to fire: a camera put right beside a lane wall, its
// eyes a little below the top, sees the wall in the lower two thirds of the screen and what
// lies beyond it above (the frame that a measure over the whole screen let through, with under
// two thirds of it in one colour). It looks at the wall's long side, the one towards the middle
// of the road: the front carries a lit face, windscreen and lamps, the side is one colour at
// the top.
TEST_F(RunView, WallFillingTheScreenCountsAsSolid) {
    app::HeadlessRun run(BotRun(1, 600), scenes::RegisterScenes);
    bool looked = false;
    FrameView v;
    run.SetFrameObserver([&](std::int64_t, engine::Scene& scene) {
        if (looked || Controller::iDie) return;
        std::vector<engine::MeshRenderer*> all;
        engine::MeshRenderer::InScene(scene, all);
        for (engine::MeshRenderer* r : all) {
            const engine::GameObject& o = r->gameObject();
            if (o.name() != "Wall" || !r->visible()) continue;
            const auto* box = o.GetComponent<engine::BoxCollider>();
            ASSERT_NE(box, nullptr);
            engine::Transform& cam = scene.mainCamera()->transform();
            const glm::vec3 size = box->size();
            const float towardsMiddle = o.transform().position().x > 0.0f ? -1.0f : 1.0f;
            cam.SetPosition(o.transform().position() +
                            glm::vec3(towardsMiddle * (size.x * 0.5f + 0.5f), size.y * 0.5f - 0.1f, 0.0f));
            // Yaw turns the forward +z towards +x: look back across at the wall.
            cam.SetEulerAngles(glm::vec3(0.0f, -towardsMiddle * 90.0f, 0.0f));
            v = Look(scene, "wall");
            looked = true;
            return;
        }
    });
    const auto opened = run.Open();
    ASSERT_TRUE(opened.ok()) << opened.error;
    run.Run();
    ASSERT_TRUE(looked) << "no lane wall came into the run";
    EXPECT_GT(v.topColour, kMaxDominantShare);
    std::printf("a wall in front of the camera: %.2f of the lower rows in one colour\n", v.topColour);
}

} // namespace
