// SDL events pushed into SDL's own queue come out of SdlInput as the frame's input state: the
// primary pointer with y upwards, touches with phases, the back key, arrow-key swipes and focus.

#include "platform/sdl/SdlInput.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/Input.h"

using namespace engine;

namespace {

// Events pushed between two calls of Frame belong to the same frame, so where a test calls Frame
// decides which edges fall together. The queue is SDL's own and shared by the process, while
// input, state and the frame count are new for each test.
class SdlInputTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The last argument 0 keeps a video driver already chosen in the environment.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    }
    static void TearDownTestSuite() { SDL_QuitSubSystem(SDL_INIT_EVENTS); }
    void SetUp() override {
        // The queue outlives a test, so events left in it would otherwise turn up in this test's
        // first frame.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        // The expected pixels below follow from this size: y turns over as 960 - y, finger
        // fractions are multiplied by it, and an arrow key's drag is 540 / 5 = 108 long.
        input.SetScreenSize(540, 960);
    }

    // SDL_PushEvent returns 1 only when the event was queued; 0 means a filter dropped it, which
    // fails here as well. The assertion leaves just this helper, so the test body runs on after a
    // failure.
    void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    void Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        // SDL_Event is a union in which motion and button events have their own layouts, so the
        // type decides which member may be filled. The button argument has no effect on a motion.
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
            e.motion.which = which;
        } else {
            e.button.x = x;
            e.button.y = y;
            e.button.button = button;
            e.button.which = which;
        }
        Push(e);
    }
    // x and y are fractions of the window measured from its top left corner, as SDL reports
    // touches, not pixels.
    void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        Push(e);
    }
    void Key(Uint32 type, SDL_Keycode sym, bool repeat = false) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = sym;
        e.key.repeat = repeat ? 1 : 0;
        Push(e);
    }
    void Window(SDL_WindowEventID id) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = static_cast<Uint8>(id);
        Push(e);
    }
    // Returns the one state member, not a copy: a reference kept from an earlier call shows the
    // newest frame. The state is carried from poll to poll, with the frame number rising by one.
    const InputState& Frame() {
        input.Poll(state, frame++);
        return state;
    }
    static bool Held(const InputState& s, KeyCode k) {
        return std::find(s.keysHeld.begin(), s.keysHeld.end(), k) != s.keysHeld.end();
    }

    sdl::SdlInput input;
    InputState state;
    std::int64_t frame = 0;
};

TEST_F(SdlInputTest, MouseDragIsThePrimaryPointerWithYUpwards) {
    Mouse(SDL_MOUSEBUTTONDOWN, 100, 900);
    const InputState& s = Frame();
    EXPECT_EQ(s.screenWidth, 540);
    EXPECT_EQ(s.screenHeight, 960);
    EXPECT_TRUE(s.pointerPressed);
    EXPECT_TRUE(s.pointerHeld);
    EXPECT_EQ(s.pointerPosition, glm::vec2(100, 60)); // 900 from the top is 60 from the bottom
    ASSERT_EQ(s.touches.size(), 1u);
    EXPECT_EQ(s.touches[0].phase, TouchPhase::Began);

    Mouse(SDL_MOUSEMOTION, 150, 800);
    Frame();
    EXPECT_FALSE(state.pointerPressed);
    EXPECT_EQ(state.pointerPosition, glm::vec2(150, 160));
    EXPECT_EQ(state.touches[0].phase, TouchPhase::Moved);
    // The mouse went up from 800 to 900 counted from the bottom edge's side, that is from y 60 to
    // 160, so an upward move gives a positive delta of 100.
    EXPECT_EQ(state.touches[0].deltaPosition, glm::vec2(50, 100));

    // A frame without events keeps the button held and turns the touch Stationary. After the
    // release the touch stays for one frame as Ended and is gone in the next.
    Frame();
    EXPECT_TRUE(state.pointerHeld);
    EXPECT_EQ(state.touches[0].phase, TouchPhase::Stationary);

    Mouse(SDL_MOUSEBUTTONUP, 150, 800);
    Frame();
    EXPECT_TRUE(state.pointerReleased);
    EXPECT_FALSE(state.pointerHeld);
    EXPECT_EQ(state.touches[0].phase, TouchPhase::Ended);
    Frame();
    EXPECT_FALSE(state.pointerReleased);
    EXPECT_TRUE(state.touches.empty());
}

TEST_F(SdlInputTest, OtherButtonsAndMouseCopiesOfTouchesAreIgnored) {
    Mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_RIGHT);
    // SDL marks the mouse events it makes out of touches with this id; counting them would press
    // twice for one finger.
    Mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID);
    Frame();
    EXPECT_FALSE(state.pointerPressed);
    EXPECT_FALSE(state.pointerHeld);
}

TEST_F(SdlInputTest, PressAndReleaseInOneFrameAreBothSeen) {
    Mouse(SDL_MOUSEBUTTONDOWN, 270, 480);
    Mouse(SDL_MOUSEBUTTONUP, 270, 480);
    Frame();
    EXPECT_TRUE(state.pointerPressed);
    EXPECT_TRUE(state.pointerReleased);
    // Pressed and released are edges gathered over the frame, while held is how the frame ends, so
    // a quick click shows both edges and no hold.
    EXPECT_FALSE(state.pointerHeld);
}

TEST_F(SdlInputTest, FingersAreTouchesWithPhasesAndTheFirstIsThePrimaryPointer) {
    Finger(SDL_FINGERDOWN, 71, 0.5f, 0.25f);
    Frame();
    EXPECT_TRUE(state.pointerPressed);
    // 0.5 * 540 = 270 across, and 0.25 * 960 = 240 from the top is 720 from the bottom. SDL's id
    // 71 becomes the small id 0.
    EXPECT_EQ(state.pointerPosition, glm::vec2(270, 720));
    ASSERT_EQ(state.touches.size(), 1u);
    EXPECT_EQ(state.touches[0].fingerId, 0);
    EXPECT_EQ(state.touches[0].phase, TouchPhase::Began);

    Finger(SDL_FINGERDOWN, 72, 0.1f, 0.9f);
    Finger(SDL_FINGERMOTION, 71, 0.6f, 0.25f);
    Frame();
    ASSERT_EQ(state.touches.size(), 2u);
    EXPECT_EQ(state.touches[0].phase, TouchPhase::Moved);
    // The finger moved 0.1 of the width, 54 pixels, from 270 to 324. The second one is 0.9 * 960 =
    // 864 from the top, so 96 from the bottom. Fractions such as 0.6f are inexact, hence the
    // tolerance.
    EXPECT_NEAR(state.touches[0].deltaPosition.x, 54.0f, 0.01f);
    EXPECT_EQ(state.touches[1].fingerId, 1);
    EXPECT_EQ(state.touches[1].phase, TouchPhase::Began);
    EXPECT_NEAR(state.touches[1].position.y, 96.0f, 0.01f);
    EXPECT_NEAR(state.pointerPosition.x, 324.0f, 0.01f); // the primary follows the first finger

    // The second finger moving does not move the primary pointer.
    Finger(SDL_FINGERMOTION, 72, 0.2f, 0.9f);
    Frame();
    EXPECT_EQ(state.touches[0].phase, TouchPhase::Stationary);
    EXPECT_EQ(state.touches[1].phase, TouchPhase::Moved);
    EXPECT_NEAR(state.pointerPosition.x, 324.0f, 0.01f);

    Finger(SDL_FINGERUP, 71, 0.6f, 0.25f);
    Frame();
    EXPECT_TRUE(state.pointerReleased);
    EXPECT_EQ(state.touches[0].phase, TouchPhase::Ended);
    EXPECT_EQ(state.touches[1].phase, TouchPhase::Stationary);

    // The first finger's slot is gone; the second finger does not become the primary pointer.
    Frame();
    ASSERT_EQ(state.touches.size(), 1u);
    EXPECT_EQ(state.touches[0].fingerId, 1);
    EXPECT_FALSE(state.pointerHeld);

    // A new finger takes the lowest free id and is the primary pointer again.
    Finger(SDL_FINGERDOWN, 73, 0.5f, 0.5f);
    Frame();
    // The new finger stands behind the one still down although its id is lower: the list keeps the
    // order of arrival, so an index must not be taken for a fingerId.
    ASSERT_EQ(state.touches.size(), 2u);
    EXPECT_EQ(state.touches[1].fingerId, 0);
    EXPECT_TRUE(state.pointerPressed);
}

TEST_F(SdlInputTest, EscapeAndTheBackKeyAreTheBackKeyWhileHeld) {
    for (SDL_Keycode sym : {SDLK_ESCAPE, SDLK_AC_BACK}) {
        Key(SDL_KEYDOWN, sym);
        Frame();
        EXPECT_TRUE(Held(state, KeyCode::Escape));
        // No event comes before this frame; the key has to stay held until its key-up.
        Frame();
        EXPECT_TRUE(Held(state, KeyCode::Escape));
        Key(SDL_KEYUP, sym);
        Frame();
        EXPECT_FALSE(Held(state, KeyCode::Escape));
    }
    Key(SDL_KEYDOWN, SDLK_a);
    Frame();
    EXPECT_TRUE(state.keysHeld.empty());
}

// An arrow key plays press, move, release over three frames from the screen centre, a fifth of
// the screen width in the key's direction: the runner's swipe sees it like a real drag.
TEST_F(SdlInputTest, ArrowKeysPlayAShortDragThatWayFromTheCentre) {
    struct Case {
        SDL_Keycode sym;
        KeyCode key;
        glm::vec2 to;
    };
    // Up and down also travel 108, a fifth of the width and not of the height, so they end at 588
    // and 372.
    const Case cases[] = {
        {SDLK_LEFT, KeyCode::Left, {270 - 108, 480}},
        {SDLK_RIGHT, KeyCode::Right, {270 + 108, 480}},
        {SDLK_UP, KeyCode::Up, {270, 480 + 108}},
        {SDLK_DOWN, KeyCode::Down, {270, 480 - 108}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.key));
        Key(SDL_KEYDOWN, c.sym);
        Frame();
        EXPECT_TRUE(Held(state, c.key));
        EXPECT_TRUE(state.pointerPressed);
        EXPECT_TRUE(state.pointerFromKey); // the UI leaves it alone
        EXPECT_EQ(state.pointerPosition, glm::vec2(270, 480));
        Key(SDL_KEYDOWN, c.sym, true); // auto-repeat adds no drag
        Frame();
        EXPECT_TRUE(state.pointerHeld);
        EXPECT_EQ(state.pointerPosition, c.to);
        Key(SDL_KEYUP, c.sym);
        Frame();
        EXPECT_TRUE(state.pointerReleased);
        EXPECT_TRUE(state.pointerFromKey);
        EXPECT_FALSE(Held(state, c.key));
        // A fourth frame shows the drag is over: a repeat counted as a new press would start
        // another one here.
        Frame();
        EXPECT_FALSE(state.pointerFromKey);
        EXPECT_FALSE(state.pointerPressed);
        EXPECT_FALSE(state.pointerHeld);
    }
}

TEST_F(SdlInputTest, QuickArrowPressesQueueAndAMousePressCancelsThem) {
    Key(SDL_KEYDOWN, SDLK_LEFT);
    Key(SDL_KEYUP, SDLK_LEFT);
    Key(SDL_KEYDOWN, SDLK_UP);
    Key(SDL_KEYUP, SDLK_UP);
    int presses = 0;
    std::vector<glm::vec2> releasedAt;
    // Two drags of three frames need six frames; the other two would reveal an extra press. The
    // first ends at 270 - 108 = 162, the second at 480 + 108 = 588.
    for (int i = 0; i < 8; ++i) {
        Frame();
        presses += state.pointerPressed;
        if (state.pointerReleased) releasedAt.push_back(state.pointerPosition);
    }
    EXPECT_EQ(presses, 2);
    ASSERT_EQ(releasedAt.size(), 2u);
    EXPECT_EQ(releasedAt[0], glm::vec2(162, 480));
    EXPECT_EQ(releasedAt[1], glm::vec2(270, 588));

    Key(SDL_KEYDOWN, SDLK_RIGHT);
    Frame();
    ASSERT_TRUE(state.pointerHeld);
    // The key's drag has only played its press, so its move and release are still waiting when the
    // mouse goes down. 950 from the top is 10 from the bottom.
    Mouse(SDL_MOUSEBUTTONDOWN, 10, 950);
    Frame();
    EXPECT_TRUE(state.pointerPressed);
    EXPECT_FALSE(state.pointerFromKey);                  // and may press a button
    EXPECT_EQ(state.pointerPosition, glm::vec2(10, 10)); // the real press wins
    Frame();
    EXPECT_EQ(state.pointerPosition, glm::vec2(10, 10)); // and the key's move never comes
}

TEST_F(SdlInputTest, LosingTheFocusIsReportedOnceAndLetsGoOfEverything) {
    EXPECT_TRUE(input.focused());
    Key(SDL_KEYDOWN, SDLK_ESCAPE);
    Mouse(SDL_MOUSEBUTTONDOWN, 100, 100);
    Frame();
    ASSERT_TRUE(state.pointerHeld);
    // No key-up or button-up is pushed, so the focus event alone has to end the hold and empty the
    // held keys.
    Window(SDL_WINDOWEVENT_FOCUS_LOST);
    Frame();
    EXPECT_FALSE(input.focused());
    EXPECT_TRUE(state.pointerReleased);
    EXPECT_FALSE(state.pointerHeld);
    EXPECT_TRUE(state.keysHeld.empty());
    EXPECT_TRUE(input.TakeFocusLost());
    // Taking the report clears it, so a second call finds nothing until the focus is lost again.
    EXPECT_FALSE(input.TakeFocusLost());
    Window(SDL_WINDOWEVENT_FOCUS_GAINED);
    Frame();
    EXPECT_TRUE(input.focused());
    EXPECT_FALSE(input.TakeFocusLost());

    // Going to the background raises the same report without a window event, after the earlier one
    // was already taken.
    SDL_Event bg{};
    bg.type = SDL_APP_WILLENTERBACKGROUND;
    Push(bg);
    Frame();
    EXPECT_TRUE(input.TakeFocusLost());
}

TEST_F(SdlInputTest, QuitIsReportedAndOtherEventsReachTheHook) {
    int seen = 0;
    // The hook sees the quit event even though SdlInput acts on it itself. It holds a reference to
    // a local, so nothing may be polled after this test body ends.
    input.SetEventHook([&](const SDL_Event& e) { seen += e.type == SDL_QUIT; });
    EXPECT_FALSE(input.quitRequested());
    SDL_Event q{};
    q.type = SDL_QUIT;
    Push(q);
    Frame();
    EXPECT_TRUE(input.quitRequested());
    EXPECT_EQ(seen, 1);
}

} // namespace
