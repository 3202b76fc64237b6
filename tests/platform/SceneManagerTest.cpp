// The scene registry: loads by index at the end of the frame, asynchronous loads by name with
// progress while the old scene keeps running, and unknown scenes.

#include "platform/Behaviour.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// Both counters are globals because the scene build functions capture nothing and so have no
// fixture to pass on. SetUp zeroes them before each test.
int g_menuUpdates = 0;
int g_runAwakes = 0;

struct MenuProbe : Behaviour {
    void Update() override { ++g_menuUpdates; }
};
struct RunProbe : Behaviour {
    void Awake() override { ++g_runAwakes; }
};

class SceneManagerTest : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        g_menuUpdates = g_runAwakes = 0;
        scenes.Register(0, "menu", {[](Scene& s) { s.CreateObject("menu").AddComponent<MenuProbe>(); }});
        // Each function in the list is one build step, so "main" takes three and its progress
        // moves in thirds. The probe sits in the last step.
        scenes.Register(1, "main",
                        {[](Scene& s) { s.CreateObject("track"); }, [](Scene& s) { s.CreateObject("hud"); },
                         [](Scene& s) { s.CreateObject("runner").AddComponent<RunProbe>(); }});
        // Loads at once, without a frame, so that every test begins with "menu" active.
        scenes.LoadNow(0);
    }
};

TEST_F(SceneManagerTest, LoadByIndexHappensAtTheEndOfTheFrame) {
    Step(1);
    // True means only that the request was accepted: the menu stays active until the next frame
    // ends.
    EXPECT_TRUE(scenes.LoadScene(1));
    EXPECT_EQ(scenes.activeScene()->name(), "menu");
    Step(1);
    EXPECT_EQ(scenes.activeScene()->name(), "main");
    EXPECT_EQ(scenes.activeScene()->buildIndex(), 1);
    EXPECT_EQ(g_runAwakes, 1);
    EXPECT_EQ(scenes.activeScene()->objectCount(), 3u);
}

TEST_F(SceneManagerTest, AsyncLoadBuildsOneStepPerFrameWhileTheOldSceneRuns) {
    Step(1);
    auto op = scenes.LoadSceneAsync("main");
    ASSERT_NE(op, nullptr);
    int updatesBefore = g_menuUpdates;
    std::vector<float> progress;
    while (!op->isDone) {
        Step(1);
        progress.push_back(op->progress);
        // Bounds the loop, so a load that never completes fails the test instead of hanging it.
        ASSERT_LT(progress.size(), 10u);
    }
    // Three build steps take three frames, and the menu updates in the last one too, because the
    // switch comes after that frame's updates.
    EXPECT_EQ(g_menuUpdates - updatesBefore, 3); // the menu kept running during the build
    ASSERT_EQ(progress.size(), 3u);
    EXPECT_NEAR(progress[0], 1.0f / 3.0f, 1e-6f);
    EXPECT_NEAR(progress[1], 2.0f / 3.0f, 1e-6f);
    EXPECT_EQ(progress[2], 1.0f);
    EXPECT_EQ(scenes.activeScene()->name(), "main");
    EXPECT_EQ(g_runAwakes, 1);
}

TEST_F(SceneManagerTest, AsyncLoadRunsTheSetNumberOfStepsEachFrame) {
    struct Case {
        std::size_t set;
        std::vector<float> progress; // after each frame of the load
    };
    // With 2 steps a frame, the first frame reaches 2/3 and the second does the one step left. A
    // setting of 8 exceeds the three steps and finishes in one frame.
    const Case cases[] = {
        {2, {2.0f / 3.0f, 1.0f}},
        {3, {1.0f}},
        {8, {1.0f}},
        {0, {1.0f / 3.0f, 2.0f / 3.0f, 1.0f}}, // taken as one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        scenes.SetStepsPerFrame(c.set);
        // The previous case left "main" active, so each case goes back to the menu first.
        scenes.LoadNow(0);
        // The counter runs on across the cases, so each one compares with its own starting value.
        const int awakes = g_runAwakes;
        auto op = scenes.LoadSceneAsync("main");
        ASSERT_NE(op, nullptr);
        std::vector<float> progress;
        while (!op->isDone && progress.size() < 10) {
            Step(1);
            progress.push_back(op->progress);
        }
        // Stops here on a wrong frame count, before the loop below could index past the shorter
        // list.
        ASSERT_EQ(progress.size(), c.progress.size());
        for (std::size_t i = 0; i < progress.size(); ++i)
            EXPECT_NEAR(progress[i], c.progress[i], 1e-6f);
        EXPECT_EQ(scenes.activeScene()->name(), "main");
        EXPECT_EQ(g_runAwakes, awakes + 1);
    }
}

TEST_F(SceneManagerTest, UnknownScenesAreRefusedWithAnError) {
    EXPECT_FALSE(scenes.LoadScene(7));
    EXPECT_EQ(scenes.LoadSceneAsync("nowhere"), nullptr);
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 2);
    // A frame must pass before the last check, since a wrongly accepted load would switch scenes
    // only at its end.
    Step(1);
    EXPECT_EQ(scenes.activeScene()->name(), "menu");
}

} // namespace
