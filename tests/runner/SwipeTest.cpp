// Covers src/runner/Controller.cpp (swipes), SwipeDirection.cpp, src/state/ControllerState.cpp.
// Swipe input: the length threshold, the 45-degree borders and the one-swipe-per-press tracking.

#include <cmath>
#include <limits>

#include "runner/Controller.h"
#include "support/GameFixture.h"

using namespace engine;

namespace {

// The classification is checked from a table, with displacement and threshold passed in directly.
// The tracking tests instead script pointer events by frame number; each frame polls that script
// into the shared Input::state() and then calls TrackSwipe on the runner, which remembers the
// press between calls, so the poll comes first and frames run in rising order. The last two tests
// need no scene and check Controller's static duration table and the reset of its static fields.
TEST(ClassifySwipe, ThresholdAndAngles) {
    const float t = 1080.0f / 15.0f; // 72 pixels on a 1080-pixel-wide screen
    struct Case {
        float x, y;
        SwipeDirection expected;
        const char* why;
    };
    // y grows upwards. The 60/60 rows are about 84.9 long, past 72, so their Null can only come
    // from the angle; 60/61 has slope 1.017 and counts as vertical, 61/60 has 0.984 and counts as
    // horizontal.
    const Case cases[] = {
        {72, 0, SwipeDirection::Null, "exactly the threshold is not enough"},
        {73, 0, SwipeDirection::Right, "one pixel more is a swipe"},
        {-73, 0, SwipeDirection::Left, "horizontal to the left"},
        {0, 73, SwipeDirection::Jump, "purely vertical up (slope +infinity)"},
        {0, -73, SwipeDirection::Duck, "purely vertical down (slope -infinity)"},
        {60, 60, SwipeDirection::Null, "exactly 45 degrees up-right decides nothing"},
        {-60, 60, SwipeDirection::Null, "exactly 45 degrees up-left"},
        {60, -60, SwipeDirection::Null, "exactly 45 degrees down-right"},
        {-60, -60, SwipeDirection::Null, "exactly 45 degrees down-left"},
        {60, 61, SwipeDirection::Jump, "just steeper than 45 up"},
        {61, 60, SwipeDirection::Right, "just flatter than 45, right"},
        {-61, 60, SwipeDirection::Left, "just flatter than 45, left and up"},
        {-61, -60, SwipeDirection::Left, "just flatter than 45, left and down"},
        {61, -60, SwipeDirection::Right, "just flatter than 45, right and down"},
        {-60, 61, SwipeDirection::Jump, "steep up to the left"},
        {60, -61, SwipeDirection::Duck, "steep down to the right"},
        {-60, -61, SwipeDirection::Duck, "steep down to the left"},
        {0, 0, SwipeDirection::Null, "no displacement"},
    };
    for (const Case& c : cases) EXPECT_EQ(ClassifySwipe(c.x, c.y, t), c.expected) << c.why;
}

class SwipeTracking : public testing_support::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        Scene& scene = LoadScene([](Scene& s) { s.CreateObject("runner").AddComponent<Controller>(); });
        runner = scene.FindByName("runner")->GetComponent<Controller>();
        runner->ResetSwipe();
    }
    /// Polls frame `frame` of the script and runs the tracking step.
    SwipeDirection Frame(std::int64_t frame) {
        input.Poll(Input::state(), frame);
        // Calls the tracking step alone instead of stepping the game, so the result depends only
        // on the polled input and the remembered press.
        return runner->TrackSwipe();
    }
    // Not owned: the component belongs to the scene, and SetUp looks it up again for each test.
    Controller* runner = nullptr;
};

// Displacement counts from the press point, not from the previous frame. In frame 4 it would be
// (300, 100), a Right swipe, if the press were not already used up.
TEST_F(SwipeTracking, OnePressYieldsAtMostOneSwipeInTheFirstFramePastTheThreshold) {
    input.Add({1, ScriptedInput::Kind::Press, {500, 500}});
    input.Add({2, ScriptedInput::Kind::Move, {500, 540}});  // 40 px: not yet
    input.Add({3, ScriptedInput::Kind::Move, {500, 600}});  // 100 px up: Jump
    input.Add({4, ScriptedInput::Kind::Move, {800, 600}});  // further drag of the same press
    input.Add({5, ScriptedInput::Kind::Release, {800, 600}});
    EXPECT_EQ(Frame(1), SwipeDirection::Null);
    EXPECT_EQ(Frame(2), SwipeDirection::Null);
    EXPECT_EQ(Frame(3), SwipeDirection::Jump);
    EXPECT_EQ(Frame(4), SwipeDirection::Null);
    EXPECT_EQ(Frame(5), SwipeDirection::Null);
}

// If the first press survived its release, frame 4 would be 400 px right of it and give Right.
// Frame 6 gives Left only when measured from the second press: 800 - 900 = -100.
TEST_F(SwipeTracking, ReleaseBeforeTheThresholdYieldsNothingAndANewPressStartsAfresh) {
    input.Add({1, ScriptedInput::Kind::Press, {500, 500}});
    input.Add({2, ScriptedInput::Kind::Release, {530, 500}});
    input.Add({4, ScriptedInput::Kind::Move, {900, 500}}); // moving with no press held
    input.Add({5, ScriptedInput::Kind::Press, {900, 500}});
    input.Add({6, ScriptedInput::Kind::Move, {800, 500}}); // 100 px left of the new press
    for (int f = 1; f <= 5; ++f) EXPECT_EQ(Frame(f), SwipeDirection::Null) << "frame " << f;
    EXPECT_EQ(Frame(6), SwipeDirection::Left);
}

// The start stays at y 500 from frame 1, and frame 4 has no event of its own, so the position is
// still 400: 400 - 500 = -100, a Duck.
TEST_F(SwipeTracking, APressTrackedWhileTheRunnerIsDeadIsComparedWithTheCurrentPositionLater) {
    input.Add({1, ScriptedInput::Kind::Press, {500, 500}});
    input.Add({2, ScriptedInput::Kind::Move, {500, 400}});
    EXPECT_EQ(Frame(1), SwipeDirection::Null);
    input.Poll(Input::state(), 2); // the runner is dead: no tracking step (a pause drops the press)
    input.Poll(Input::state(), 3);
    EXPECT_EQ(Frame(4), SwipeDirection::Duck);
}

// Frame 4 would be a Duck from the new press (-800) or a Jump from the old one (+500), and frame 6
// a Duck from the old one (-300), so Null throughout shows that neither is tracked.
TEST_F(SwipeTracking, APressTheUiTookIsNoSwipeAndEndsTheTrackedOne) {
    input.Add({1, ScriptedInput::Kind::Press, {500, 500}});
    input.Add({3, ScriptedInput::Kind::Press, {500, 1800}}); // a new press, on a button
    input.Add({4, ScriptedInput::Kind::Move, {500, 1000}});
    input.Add({5, ScriptedInput::Kind::Release, {500, 1000}});
    input.Add({6, ScriptedInput::Kind::Move, {500, 200}}); // no press: nothing is tracked any more
    EXPECT_EQ(Frame(1), SwipeDirection::Null);
    EXPECT_EQ(Frame(2), SwipeDirection::Null);
    for (std::int64_t f = 3; f <= 5; ++f) {
        // Written out instead of using Frame, because the flag must be set between the poll and
        // the tracking step.
        input.Poll(Input::state(), f);
        Input::state().pointerTakenByUi = true; // as UiSystem marks a press that went down on a button
        EXPECT_EQ(runner->TrackSwipe(), SwipeDirection::Null) << "frame " << f;
    }
    EXPECT_EQ(Frame(6), SwipeDirection::Null);
}

// Levels 0 to 5 give 10 + 5 * level seconds; levels outside that range, here 6 and -1, fall back
// to 10.
TEST(RunState, PowerUpDurationsByLevel) {
    const std::pair<int, float> rows[] = {{0, 10}, {1, 15}, {2, 20}, {3, 25}, {4, 30}, {5, 35}, {6, 10}, {-1, 10}};
    for (auto [level, seconds] : rows) EXPECT_EQ(Controller::PowerUpDuration(level), seconds) << level;
}

// Each field is first set to something other than its expected value, so a field the reset skipped
// would fail.
TEST(RunState, ProcessStartValues) {
    Controller::speed = 12;
    Controller::zombieFollow = false;
    Controller::jumpHeight = 3;
    Controller::iJump = true;
    Controller::ResetStatics();
    EXPECT_EQ(Controller::speed, 0.0f);
    EXPECT_EQ(Controller::jumpHeight, 10.0f);
    EXPECT_TRUE(Controller::zombieFollow);
    EXPECT_FALSE(Controller::iJump);
}

} // namespace
