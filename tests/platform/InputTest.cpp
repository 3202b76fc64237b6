// The scripted pointer: script parsing, per-frame press and release flags, touch phases.

#include "support/EngineFixture.h"

using namespace engine;

namespace {

TEST(ScriptedInputParse, AcceptsWellFormedLinesAndNamesTheFaultyOne) {
    std::vector<ScriptedInput::Event> events;
    std::string error;
    ASSERT_TRUE(ScriptedInput::Parse("# swipe up\n10 press 540 300\n11 move 540 500.5\r\n\n12 release 540 600\n", events,
                                     error))
        << error;
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[1].kind, ScriptedInput::Kind::Move);
    EXPECT_FLOAT_EQ(events[1].position.y, 500.5f);

    // Each row: a bad script and the line the error must name.
    const std::pair<const char*, const char*> bad[] = {
        {"10 press 1 2\n9 move 1 2\n", "line 2"},      // frames go backwards
        {"x press 1 2\n", "line 1"},                   // frame not a number
        {"-1 press 1 2\n", "line 1"},                  // negative frame
        {"1 tap 1 2\n", "line 1"},                     // unknown event
        {"1 press 1\n", "line 1"},                     // missing coordinate
        {"1 press 1 2 3\n", "line 1"},                 // extra word
        {"1 press nan 2\n", "line 1"},                 // not a finite number
        {"1 press 1e30 2\n", "line 1"},                // out of range
        {"1 press 1 2\n2 move 0x10 2\n", "line 2"},    // not decimal
    };
    for (const auto& [script, where] : bad) {
        events.clear();
        error.clear();
        EXPECT_FALSE(ScriptedInput::Parse(script, events, error)) << script;
        EXPECT_NE(error.find(where), std::string::npos) << script << " -> " << error;
    }
}

TEST(ScriptedInputPoll, PressAndReleaseLastOneFrameAndTouchesAge) {
    ScriptedInput input(1080, 1920);
    input.Add({2, ScriptedInput::Kind::Press, {100, 200}});
    input.Add({3, ScriptedInput::Kind::Move, {150, 200}});
    input.Add({5, ScriptedInput::Kind::Release, {160, 200}});
    InputState s;
    input.Poll(s, 1);
    EXPECT_FALSE(s.pointerPressed);
    EXPECT_TRUE(s.touches.empty());
    input.Poll(s, 2);
    EXPECT_TRUE(s.pointerPressed);
    EXPECT_TRUE(s.pointerHeld);
    ASSERT_EQ(s.touches.size(), 1u);
    EXPECT_EQ(s.touches[0].phase, TouchPhase::Began);
    input.Poll(s, 3);
    EXPECT_FALSE(s.pointerPressed);
    EXPECT_EQ(s.touches[0].phase, TouchPhase::Moved);
    EXPECT_FLOAT_EQ(s.pointerPosition.x, 150.0f);
    input.Poll(s, 4);
    EXPECT_EQ(s.touches[0].phase, TouchPhase::Stationary);
    input.Poll(s, 5);
    EXPECT_TRUE(s.pointerReleased);
    EXPECT_FALSE(s.pointerHeld);
    EXPECT_EQ(s.touches[0].phase, TouchPhase::Ended);
    input.Poll(s, 6);
    EXPECT_FALSE(s.pointerReleased);
    EXPECT_TRUE(s.touches.empty());
    EXPECT_EQ(s.screenWidth, 1080);
}

// A script fed while it plays (as the bot does): events added after some have played still
// play at their frames and in order, also when one lands among the pending ones.
TEST(ScriptedInputPoll, EventsAddedWhilePlayingKeepTheirFramesAndOrder) {
    ScriptedInput input(1080, 1920);
    input.AddSwipe(1, {100, 100}, {400, 100}, 3); // press 1, moves 2..4, release 5
    InputState s;
    for (std::int64_t f = 1; f <= 3; ++f)
        input.Poll(s, f);
    EXPECT_FLOAT_EQ(s.pointerPosition.x, 300.0f);
    // A press at 7 and, added later, a move at 6 and a move at 7 after the press.
    input.Add({7, ScriptedInput::Kind::Press, {10, 10}});
    input.Add({6, ScriptedInput::Kind::Move, {20, 20}});
    input.Add({7, ScriptedInput::Kind::Move, {30, 30}});
    input.Poll(s, 4);
    EXPECT_FLOAT_EQ(s.pointerPosition.x, 400.0f);
    input.Poll(s, 5);
    EXPECT_TRUE(s.pointerReleased);
    input.Poll(s, 6);
    EXPECT_FALSE(s.pointerHeld); // a move without a press holds nothing
    input.Poll(s, 7);
    EXPECT_TRUE(s.pointerPressed);
    EXPECT_FLOAT_EQ(s.pointerPosition.x, 30.0f); // the press, then the move after it
    for (int i = 0; i < 200; ++i) {              // a long session of swipes plays every one of them
        const std::int64_t at = 10 + i * 10;
        input.AddSwipe(at, {0, 0}, {static_cast<float>(i), 0}, 2);
        for (std::int64_t f = at; f < at + 10; ++f) {
            input.Poll(s, f);
            if (f == at + 2) {
                ASSERT_FLOAT_EQ(s.pointerPosition.x, static_cast<float>(i)) << "swipe " << i;
            }
        }
    }
}

TEST(ScriptedInputPoll, KeysAreHeldBetweenDownAndUp) {
    ScriptedInput input;
    ScriptedInput::Event down{1, ScriptedInput::Kind::KeyDown, {}, KeyCode::Escape};
    ScriptedInput::Event up{3, ScriptedInput::Kind::KeyUp, {}, KeyCode::Escape};
    input.Add(down);
    input.Add(up);
    Input::Reset();
    input.Poll(Input::state(), 1);
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
    input.Poll(Input::state(), 2);
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
    input.Poll(Input::state(), 3);
    EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
}

TEST(RandomSource, SameSeedSameDrawsAndRangesHold) {
    Random::Seed(42);
    std::vector<int> first;
    for (int i = 0; i < 100; ++i) first.push_back(Random::Range(0, 5));
    Random::Seed(42);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(Random::Range(0, 5), first[static_cast<std::size_t>(i)]);
    int seen[5] = {};
    for (int v : first) {
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 5);
        ++seen[v];
    }
    for (int n : seen) EXPECT_GT(n, 0); // every value of [0, 5) turns up in 100 draws
    EXPECT_EQ(Random::Range(3, 3), 3);
    EXPECT_EQ(Random::Range(-2, -1), -2);
    for (int i = 0; i < 1000; ++i) {
        glm::vec3 p = Random::InsideUnitSphere();
        ASSERT_LE(p.x * p.x + p.y * p.y + p.z * p.z, 1.0f);
    }
}

} // namespace
