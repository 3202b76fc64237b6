// The desktop's arrow keys on the real run scene, through SDL's event queue, SdlInput and the
// UI's pointer handling as the window wires them: a key steers the runner and never presses a
// button, whatever panel is up under the screen centre its drag starts from.

#include <SDL.h>

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "persistence/ProtectedPrefs.h"
#include "platform/UiSystem.h"
#include "platform/sdl/SdlInput.h"
#include "scenes/RunSceneFixture.h"

using namespace engine;

namespace {

class KeySteeringTest : public run_scene::RunSceneFixture {
protected:
    static void SetUpTestSuite() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    }
    static void TearDownTestSuite() { SDL_QuitSubSystem(SDL_INIT_EVENTS); }
    void SetUp() override {
        RunSceneFixture::SetUp();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        keys.SetScreenSize(1080, 1920);
        loop.SetInputSource(&keys);
        loop.SetInputHook([this](Scene& s) { ui.ProcessPointer(s, Input::state()); });
    }

    /// A key pressed and let go, then the frames its drag takes and one more.
    void Tap(SDL_Keycode sym) {
        for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
            SDL_Event e{};
            e.type = type;
            e.key.keysym.sym = sym;
            ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
        }
        Step(5);
    }

    sdl::SdlInput keys;
    UiSystem ui;
};

struct Arrow {
    SDL_Keycode sym;
    const char* name;
};
const Arrow kArrows[] = {{SDLK_LEFT, "left"}, {SDLK_RIGHT, "right"}, {SDLK_UP, "up"}, {SDLK_DOWN, "down"}};

TEST_F(KeySteeringTest, ArrowKeysSteerTheRunner) {
    LoadMain([](Scene& s) {
        auto* gen = s.FindObjectOfType<Generation>();
        gen->obstraclePrefs = {gen->floorPref};
    });
    Step(10);
    Tap(SDLK_LEFT);
    EXPECT_NE(runner().lane(), 0.0f);
    Tap(SDLK_RIGHT);
    EXPECT_EQ(runner().lane(), 0.0f);
    Tap(SDLK_UP);
    EXPECT_TRUE(Controller::iJump);
    EXPECT_EQ(audio.CountPlays("Swipe"), 2);
    EXPECT_EQ(audio.CountPlays("Jump"), 1);
}

TEST_F(KeySteeringTest, ArrowKeysWhilePausedPressNothingOnThePausePanel) {
    LoadMain();
    Step(10);
    ASSERT_TRUE(UiSystem::PressByName(scene(), "isPause"));
    for (const Arrow& a : kArrows) {
        Tap(a.sym);
        // Restart would reload the run, whose first frame clears the pause; Continue clears it
        // too, and Menu loads the menu scene.
        ASSERT_TRUE(GameControll::pause) << a.name;
        ASSERT_EQ(scenes.activeScene()->name(), "main") << a.name;
        EXPECT_EQ(runner().lane(), 0.0f) << a.name;
        EXPECT_FALSE(Controller::iJump || Controller::iRoll) << a.name;
    }
    EXPECT_EQ(log.Count("ADShowNative"), 1); // the pause's own advert, no Menu
}

TEST_F(KeySteeringTest, ArrowKeysOnTheReviveOfferSpendNoLife) {
    ProtectedPrefs::SetInt("Potatos", 1);
    LoadMain();
    ASSERT_GT(StepUntil([] { return Controller::iDie; }, 60 * 60), 0);
    Step();
    ASSERT_TRUE(control().SaveLifePanel->activeSelf());
    for (const Arrow& a : kArrows) {
        Tap(a.sym);
        ASSERT_EQ(ProtectedPrefs::GetInt("Potatos"), 1) << a.name;
        EXPECT_TRUE(Controller::iDie) << a.name;
        EXPECT_FALSE(GameControll::SaveMe) << a.name;
    }
}

} // namespace
