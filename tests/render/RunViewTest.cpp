// The run as a player sees it, frame after frame: the bot plays the real run scene on several
// seeds (lane changes, jumps, rolls and, on some seeds, a flight or the plane) and every other
// frame is drawn small and offscreen. In each one the road fills the bottom rows (no sky shows
// under the runner), the runner is on the screen and not hidden behind the track (found by
// drawing the frame again without it), and no single colour fills the screen (the camera
// inside a wall).

#include <algorithm>
#include <cstdint>
#include <cstdio>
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
constexpr int kFrames = 2400; // 40 s of play
constexpr int kEvery = 2;
// The bottom rows of the screen: the road right behind and under the runner.
constexpr int kBottomRows = kHeight / 10;
// Least number of the runner's pixels on the screen for it to count as in view.
constexpr int kMinRunnerPixels = 20;
// Longest an obstacle the runner has just passed may hide it (0.1 s).
constexpr int kMaxFramesBehindHazard = 6;

/// What one drawn frame shows.
struct FrameView {
    int skyAtBottom = 0;    ///< sky-coloured pixels in the bottom rows
    int runnerPixels = 0;   ///< pixels that change when the runner is not drawn
    double topColour = 0.0; ///< share of the frame taken by its most common colour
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

class RunViewTest : public ::testing::TestWithParam<int> {
protected:
    // The seeds together must take the runner into flight or the plane and back down.
    static void TearDownTestSuite() { EXPECT_GT(flightFrames_, 100) << "no seed reached a flight"; }
    static inline int flightFrames_ = 0;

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

    FrameView Look(engine::Scene& scene) {
        FrameView v;
        const engine::GameObject* player = scene.FindWithTag("Player");
        const glm::ivec3 sky = glm::ivec3(glm::round(
            glm::vec3(scene.mainCamera()->GetComponent<engine::Camera>()->backgroundColor) * 255.0f));
        EXPECT_TRUE(capture_.RenderFrame(scene));
        const std::vector<std::uint8_t> with = capture_.pixels(); // bottom row first
        for (int y = 0; y < kBottomRows; ++y) {
            for (int x = 0; x < kWidth; ++x)
                v.skyAtBottom += Near(&with[(static_cast<std::size_t>(y) * kWidth + x) * 3], sky, 6) ? 1 : 0;
        }
        std::map<int, int> colours;
        for (std::size_t i = 0; i < with.size(); i += 3)
            ++colours[(with[i] >> 3) << 10 | (with[i + 1] >> 3) << 5 | (with[i + 2] >> 3)];
        int most = 0;
        for (const auto& [c, n] : colours)
            most = std::max(most, n);
        v.topColour = static_cast<double>(most) / (kWidth * kHeight);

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

    /// Whether a board or a wall stands in the runner's lane a little behind it.
    static bool JustPassedHazard(const engine::Scene& scene) {
        const glm::vec3 runner = scene.FindWithTag("Player")->transform().position();
        std::vector<engine::MeshRenderer*> all;
        engine::MeshRenderer::InScene(scene, all);
        return std::any_of(all.begin(), all.end(), [&](const engine::MeshRenderer* r) {
            const std::string& name = r->gameObject().name();
            if ((name != "Board" && name != "Wall") || !r->gameObject().activeInHierarchy()) return false;
            const glm::vec3 board = r->gameObject().transform().position();
            const auto* box = r->gameObject().GetComponent<engine::BoxCollider>();
            const glm::vec3 size = box ? box->size() : glm::vec3(0.0f);
            return std::abs(board.x - runner.x) < 1.0f && board.z + size.z * 0.5f < runner.z &&
                   board.z + size.z * 0.5f > runner.z - 3.0f;
        });
    }

    render::HeadlessCapture capture_;
};

TEST_P(RunViewTest, RoadBelowRunnerInViewAndNoSolidScreen) {
    const int seed = GetParam();
    app::Options options;
    std::ostringstream out, err;
    const std::string dataDir = ::testing::TempDir() + "blockrun-runview-" + std::to_string(seed);
    ASSERT_TRUE(
        app::ParseOptions({"--headless", "--scene", "main", "--autoplay", "--seed", std::to_string(seed),
                           "--frames", std::to_string(kFrames), "--data-dir", dataDir},
                          options, out, err)
            .run)
        << err.str();
    app::HeadlessRun run(options, scenes::RegisterScenes);

    int checked = 0, flying = 0, skyFrames = 0, hiddenFrames = 0, solidFrames = 0, behindBoard = 0,
        longest = 0;
    std::int64_t firstSky = -1, firstHidden = -1, firstSolid = -1;
    run.SetFrameObserver([&](std::int64_t frame, engine::Scene& scene) {
        if (frame % kEvery != 0 || Controller::iDie) return;
        const FrameView v = Look(scene);
        ++checked;
        flying += (Controller::iFly || Controller::iPlane) ? 1 : 0;
        if (v.skyAtBottom > 0 && ++skyFrames == 1) firstSky = frame;
        // A board the runner has just rolled under, or a wall it has just run past and steps in
        // front of, stands between it and any camera behind it for a moment; only that may hide
        // it, and only briefly.
        if (v.runnerPixels >= kMinRunnerPixels) {
            behindBoard = 0;
        } else if (JustPassedHazard(scene)) {
            longest = std::max(longest, ++behindBoard);
        } else if (++hiddenFrames == 1) {
            firstHidden = frame;
        }
        if (v.topColour > 0.7 && ++solidFrames == 1) firstSolid = frame;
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
    EXPECT_LE(longest * kEvery, kMaxFramesBehindHazard)
        << "an obstacle just passed hid the runner for " << longest * kEvery << " frames";
    EXPECT_EQ(solidFrames, 0) << "one colour fills the screen in " << solidFrames
                              << " frames, first at frame " << firstSolid;
    flightFrames_ += flying;
    std::printf("seed %d: %d frames checked, %d in flight\n", seed, checked, flying);
}

INSTANTIATE_TEST_SUITE_P(Seeds, RunViewTest, ::testing::Values(1, 2, 3, 4));

} // namespace
