// Pause and Continue tapped with the pointer on the run scene's real buttons: the taps are the
// UI's, so the run after Continue goes on exactly as it would have without the pause.

#include <cmath>
#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>
#include <gtest/gtest.h>

#include "platform/Input.h"
#include "platform/UiSystem.h"
#include "scenes/RunSceneFixture.h"

using namespace engine;
using run_scene::Swipe;

namespace {

// Screen points (1080 x 1920, y upwards) of the HUD's pause button and the pause panel's Continue.
constexpr glm::vec2 kPauseButton{540.0f, 1805.0f};
constexpr glm::vec2 kContinueButton{540.0f, 1140.0f};
constexpr std::int64_t kJumpAt = 40;
constexpr std::int64_t kPausedFrames = 60;
constexpr int kRunFrames = 150; // frames in which game time passes

struct Sample {
    glm::vec3 position;
    float lane;
    float distance;
    bool roll, jump;
};

class PointerPauseTest : public run_scene::RunSceneFixture {
protected:
    /// Plays the floor-only run with a jump swipe at kJumpAt and, when `pauseAt` > 0, a tap on
    /// the pause button pressed at `pauseAt` and one on Continue kPausedFrames later. Samples the
    /// runner after every frame in which game time passed.
    std::vector<Sample> Play(std::int64_t pauseAt) {
        scenes.UnloadAll();
        ResetProcessState(kSeed);
        store.DeleteAll();

        ScriptedInput pointer;
        // The jump comes at the same moment of the run, later by the paused frames if the pause is first.
        run_scene::AddSwipe(pointer, kJumpAt + (pauseAt > 0 && pauseAt < kJumpAt ? kPausedFrames : 0),
                            Swipe::Up);
        if (pauseAt > 0) {
            for (auto [at, where] :
                 {std::pair{pauseAt, kPauseButton}, {pauseAt + kPausedFrames, kContinueButton}}) {
                pointer.Add({at, ScriptedInput::Kind::Press, where});
                pointer.Add({at + 1, ScriptedInput::Kind::Release, where});
            }
        }
        UiSystem ui;
        loop.SetInputSource(&pointer);
        loop.SetInputHook([&ui](Scene& s) { ui.ProcessPointer(s, Input::state()); });
        LoadMain([](Scene& s) {
            auto* gen = s.FindObjectOfType<Generation>();
            gen->obstraclePrefs = {gen->floorPref};
            // No speed-up in the compared frames: the frame the pause lands in scores nothing,
            // so a speed-up would come a frame later and move every later position a little.
            s.FindObjectOfType<Controller>()->speedAddDistance = 1e6f;
        });

        std::vector<Sample> samples;
        while (static_cast<int>(samples.size()) < kRunFrames && Time::frameCount() < 1000) {
            Step();
            if (Time::deltaTime() == 0.0f) continue; // paused
            samples.push_back(
                {position(), runner().lane(), Controller::Distance, Controller::iRoll, Controller::iJump});
        }
        loop.SetInputHook({});
        loop.SetInputSource(&input);
        return samples;
    }
};

TEST_F(PointerPauseTest, PauseAndContinueTappedOnTheButtonsChangeNothingInTheRun) {
    const std::vector<Sample> plain = Play(0);
    ASSERT_EQ(plain.size(), static_cast<std::size_t>(kRunFrames));
    ASSERT_TRUE(plain[kJumpAt + 5].jump) << "the jump swipe must work for the comparison to mean anything";

    struct Case {
        std::int64_t pauseAt;
        const char* why;
    };
    const Case cases[] = {
        {15, "on the ground: the taps read as a down swipe would roll"},
        {kJumpAt + 8, "in mid-jump: the taps read as a down swipe would drop fast"},
    };
    // The frame the pause lands in has passed its time but scores nothing while paused.
    const float frameScore = 2.9f * 0.5f / 3.0f / 60.0f;
    for (const Case& c : cases) {
        const std::vector<Sample> paused = Play(c.pauseAt);
        EXPECT_EQ(Time::frameCount(), kRunFrames + kPausedFrames) << c.why;
        ASSERT_EQ(paused.size(), plain.size()) << c.why;
        for (std::size_t i = 0; i < plain.size(); ++i) {
            const Sample& a = plain[i];
            const Sample& b = paused[i];
            const bool same = std::abs(b.position.x - a.position.x) < 1e-4f &&
                              std::abs(b.position.y - a.position.y) < 1e-4f &&
                              std::abs(b.position.z - a.position.z) < 1e-4f && b.lane == a.lane &&
                              std::abs(b.distance - a.distance) <= frameScore * 1.01f && b.roll == a.roll &&
                              b.jump == a.jump;
            if (!same) {
                ADD_FAILURE() << c.why << ": frame " << i << " differs: y " << b.position.y << " ("
                              << a.position.y << " without the pause), x " << b.position.x << " ("
                              << a.position.x << "), roll " << b.roll << " (" << a.roll << "), jump "
                              << b.jump << " (" << a.jump << ")";
                break;
            }
        }
    }
}

TEST_F(PointerPauseTest, APressHeldOverAPauseStartsNoSwipeAfterContinue) {
    LoadMain([](Scene& s) {
        auto* gen = s.FindObjectOfType<Generation>();
        gen->obstraclePrefs = {gen->floorPref};
    });
    Step(10);
    const std::int64_t f = Time::frameCount();
    input.Add({f + 1, ScriptedInput::Kind::Press, {540.0f, 900.0f}}); // held, not yet a swipe
    Step(3);
    ASSERT_TRUE(UiSystem::PressByName(scene(), "isPause"));
    Step(5);
    ASSERT_TRUE(UiSystem::PressByName(scene(), "isContinue"));
    // The same press, dragged 300 pixels down after Continue, is no longer tracked.
    input.Add({f + 10, ScriptedInput::Kind::Move, {540.0f, 600.0f}});
    input.Add({f + 11, ScriptedInput::Kind::Release, {540.0f, 600.0f}});
    Step(3);
    EXPECT_FALSE(Controller::iRoll);
    EXPECT_EQ(audio.CountPlays("Swipe"), 0);
    // A new press swipes as ever.
    SwipeNext(Swipe::Down);
    Step(run_scene::kSwipeFrames);
    EXPECT_TRUE(Controller::iRoll);
}

} // namespace
