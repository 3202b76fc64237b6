// Scene 1, "main", as built for the game: it builds and passes its own checks, a runner without
// input dies at the first obstacle and the game-over panel shows, and a scene whose data breaks
// a requirement is refused with a message naming the object.

#include <gtest/gtest.h>

#include "flow/AudiosManager.h"
#include "flow/GameControll.h"
#include "persistence/ProtectedPrefs.h"
#include "pickups/itemAbsorb.h"
#include "platform/GameObject.h"
#include "platform/SettingsStore.h"
#include "platform/UiSystem.h"
#include "runner/Controller.h"
#include "scenes/MainScene.h"
#include "scenes/SceneError.h"
#include "scenes/Scenes.h"
#include "scenes/TrackTemplates.h"
#include "support/GameFixture.h"
#include "world/Generation.h"
#include "world/ShaderSeting.h"

using namespace engine;

namespace {

class MainSceneTest : public testing_support::GameFixture {
protected:
    Scene& LoadMain() {
        scenes::RegisterScenes(scenes);
        scenes.LoadNow(scenes::kMainSceneIndex);
        return *scenes.activeScene();
    }
    /// Steps until the runner dies or `seconds` of game time have passed.
    bool RunUntilDead(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) {
            Step();
            if (Controller::iDie) return true;
        }
        return false;
    }

};

TEST_F(MainSceneTest, BuildsRegistersAndPassesItsChecks) {
    Scene& s = LoadMain();
    EXPECT_EQ(s.name(), "main");
    EXPECT_EQ(scenes.IndexOf("main"), 1);
    EXPECT_TRUE(scenes::CheckMainScene(s).empty());
    auto* gen = s.FindObjectOfType<Generation>();
    ASSERT_NE(gen, nullptr);
    EXPECT_GE(gen->buildPrefs.size(), 4u);
    EXPECT_GE(gen->obstraclePrefs.size(), 8u);

    Step(2);
    for (const auto& line : log.lines()) {
        EXPECT_NE(line.level, LogLevel::Error) << line.text;
    }
    EXPECT_EQ(gen->buildings.size(), 5u);
    EXPECT_EQ(gen->obstracles.size(), 4u);
    // The character rests on the floor: grounded, its capsule's bottom at the floor top.
    GameObject* player = s.FindWithTag("Player");
    ASSERT_NE(player, nullptr);
    EXPECT_NEAR(player->transform().position().y, -0.34f, 0.02f);
}

TEST_F(MainSceneTest, TheWorldBendsFromTheFirstRunOn) {
    // The bend driver takes the runner's start speed on its first frame; made before the runner,
    // it took the speed of no run at all and the first run after launch never bent.
    Scene& s = LoadMain();
    auto* bend = s.FindObjectOfType<ShaderSeting>();
    ASSERT_NE(bend, nullptr);
    Step(60);
    EXPECT_FLOAT_EQ(bend->speedMove, 2.9f);
    // The first swings go towards the negative ends.
    EXPECT_LT(bend->xPos, 0.0f);
    EXPECT_LT(bend->yPos, 0.0f);
}

TEST_F(MainSceneTest, WithoutInputTheRunnerDiesAtTheFirstObstacleAndTheGameIsOver) {
    Scene& s = LoadMain();
    GameObject* player = s.FindWithTag("Player");
    ASSERT_NE(player, nullptr);
    ASSERT_TRUE(RunUntilDead(60.0f)) << "still alive at z = " << player->transform().position().z;
    // The first obstacles come with the third obstacle block (z 33.7); every block has a
    // killer in the middle lane, so the runner dies in that block.
    const float z = player->transform().position().z;
    EXPECT_GT(z, 2 * scenes::track::kObstacleLength);
    EXPECT_LT(z, 3 * scenes::track::kObstacleLength);
    EXPECT_FLOAT_EQ(player->transform().position().x, 0.0f);

    Step(5);
    auto* gc = s.FindObjectOfType<GameControll>();
    ASSERT_NE(gc, nullptr);
    EXPECT_TRUE(gc->GameOverPanel->activeSelf());
    EXPECT_FALSE(gc->MainMenuPanel->activeSelf());
    EXPECT_EQ(ProtectedPrefs::GetInt("Coins"), GameControll::coin);
    EXPECT_FLOAT_EQ(ProtectedPrefs::GetFloat("HighScore"), Controller::Distance);
    EXPECT_GE(audio.CountPlays("Hit"), 1);
    // The game-over panel's restart is pressable by its operation's name.
    EXPECT_TRUE(UiSystem::PressByName(s, "isRestart"));
}

TEST_F(MainSceneTest, PauseAndContinueArePressableByName) {
    Scene& s = LoadMain();
    Step(10);
    ASSERT_TRUE(UiSystem::PressByName(s, "isPause"));
    EXPECT_TRUE(GameControll::pause);
    // The pause panel covers the pause button (top centre) for a pointer.
    EXPECT_EQ(UiSystem::HitTest(s, {540.0f, 1805.0f}), nullptr);
    ASSERT_TRUE(UiSystem::PressByName(s, "isContinue"));
    EXPECT_FALSE(GameControll::pause);
}

// Breaks one requirement of a freshly built scene, then validates it.
struct Breakage {
    const char* what;
    std::function<void(Scene&)> breakIt;
    const char* named; // the object the message must name
};

TEST_F(MainSceneTest, BrokenSceneDataIsRefusedNamingTheObject) {
    const std::vector<Breakage> cases = {
        {"empty obstacle templates",
         [](Scene& s) { s.FindObjectOfType<Generation>()->obstraclePrefs.clear(); }, "Track"},
        {"no ShadowPlane",
         [](Scene& s) {
             s.FindWithTag("Player")->transform().Find("ShadowPlane")->gameObject().SetName("Blob");
         },
         "Runner"},
        {"pwEntry without Icon",
         [](Scene& s) {
             auto* ia = s.FindWithTag("Player")->GetComponent<itemAbsorb>();
             ia->pwEntry = Prefab("BareEntry", [](Scene& sc) -> GameObject& { return sc.CreateObject("BareEntry"); });
         },
         "BareEntry"},
        {"missing sound",
         [](Scene& s) {
             auto* a = s.FindObjectOfType<AudiosManager>();
             a->musicClips.pop_back();
         },
         "Push"},
        {"clip target missing",
         [](Scene& s) { s.FindWithTag("Player")->transform().Find("LegL")->gameObject().SetName("Leg"); },
         "LegL"},
        {"obstacle template without its behaviour",
         [](Scene& s) {
             s.FindObjectOfType<Generation>()->obstraclePrefs[0] =
                 Prefab("Bare", [](Scene& sc) -> GameObject& { return sc.CreateObject("Bare"); });
         },
         "\"Track\" obstraclePrefs[0] \"Bare\": obstacle block without ObRandom"},
    };
    for (const Breakage& c : cases) {
        SCOPED_TRACE(c.what);
        Scene s("main", 1);
        auto steps = scenes::MainSceneSteps();
        for (std::size_t i = 0; i + 1 < steps.size(); ++i) steps[i](s);
        c.breakIt(s);
        try {
            steps.back()(s);
            ADD_FAILURE() << "the broken scene was accepted";
        } catch (const SceneError& e) {
            EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
        }
    }
}

} // namespace
