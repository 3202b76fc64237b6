#pragma once
// The input of the current frame: the primary pointer (first touch or mouse button), the list of
// touches with phases, the screen size and the keys held. A source fills it once per frame
// (SDL events on the desktop, a script in tests and headless runs); behaviours read it.

#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    /// Pixels, origin at the bottom-left corner, y upwards.
    glm::vec2 position{0.0f};
    glm::vec2 deltaPosition{0.0f};
    TouchPhase phase = TouchPhase::Began;
};

/// Key codes the game asks about.
enum class KeyCode : int { Escape = 27, Left = 1000, Right, Up, Down };

struct InputState {
    bool pointerPressed = false;  ///< the primary pointer went down in this frame
    bool pointerReleased = false; ///< the primary pointer went up in this frame
    bool pointerHeld = false;     ///< the primary pointer is down
    glm::vec2 pointerPosition{0.0f};
    /// The press under way went down on a UI button: from its press frame up to and including its
    /// release frame it belongs to the UI, and game code does not read it as a drag. UiSystem
    /// sets it.
    bool pointerTakenByUi = false;
    /// The primary pointer is a drag that a key plays (the desktop's arrow keys): it steers like
    /// a finger's drag, but the UI never takes it, so it never presses a button.
    bool pointerFromKey = false;
    std::vector<Touch> touches;
    int screenWidth = 1080;
    int screenHeight = 1920;
    std::vector<KeyCode> keysHeld;
};

/// Something that produces the input of each frame.
class InputSource {
public:
    virtual ~InputSource() = default;
    /// Fills `state` for frame `frame`; called once per frame by the frame loop.
    virtual void Poll(InputState& state, std::int64_t frame) = 0;
};

class Input {
public:
    static bool GetPointerDown() { return state_.pointerPressed; }
    static bool GetPointerUp() { return state_.pointerReleased; }
    static bool GetPointer() { return state_.pointerHeld; }
    static glm::vec2 pointerPosition() { return state_.pointerPosition; }
    /// Whether the press under way belongs to the UI (see InputState::pointerTakenByUi).
    static bool PointerTakenByUi() { return state_.pointerTakenByUi; }
    static const std::vector<Touch>& touches() { return state_.touches; }
    static int screenWidth() { return state_.screenWidth; }
    static int screenHeight() { return state_.screenHeight; }
    static bool GetKey(KeyCode key);

    /// The state of the current frame (the frame loop and input sources write it).
    static InputState& state() { return state_; }
    /// Clears the state (a new process or test).
    static void Reset();

private:
    static inline InputState state_;
};

/// Keeps an InputState from frame to frame and turns pointer events into the per-frame flags and
/// touch phases. Used by the scripted source, the autoplay bot and the SDL backend alike.
class PointerTracker {
public:
    /// Starts a new frame: clears the one-frame flags and ages the touch phases.
    void BeginFrame(InputState& state);
    void Press(InputState& state, glm::vec2 position);
    void Move(InputState& state, glm::vec2 position);
    void Release(InputState& state, glm::vec2 position);

private:
    bool down_ = false;
    bool endedLastFrame_ = false;
};

/// A scripted pointer: one event a line, `FRAME press|move|release X Y` (pixels, y upwards),
/// plus keys. Events of a frame apply in order at that frame's poll.
class ScriptedInput : public InputSource {
public:
    enum class Kind { Press, Move, Release, KeyDown, KeyUp };
    struct Event {
        std::int64_t frame = 0;
        Kind kind = Kind::Press;
        glm::vec2 position{0.0f};
        KeyCode key = KeyCode::Escape;
    };

    ScriptedInput(int screenWidth = 1080, int screenHeight = 1920);
    void Add(const Event& e);
    /// Adds a drag from `from` to `to`: press at `frame`, moves over `frames` frames, release after.
    void AddSwipe(std::int64_t frame, glm::vec2 from, glm::vec2 to, int frames = 3);
    void Poll(InputState& state, std::int64_t frame) override;

    /// Parses a script; on a malformed line returns false and sets `error` ("line N: ...").
    static bool Parse(const std::string& text, std::vector<Event>& out, std::string& error);

private:
    std::vector<Event> events_; // sorted by frame, stable
    std::size_t next_ = 0;
    int width_, height_;
    PointerTracker tracker_;
    std::vector<KeyCode> keys_;
};

} // namespace engine
