#pragma once
// The desktop and phone input source: SDL mouse, touch and key events become the frame's input
// state. The left mouse button or the first finger down is the primary pointer; every finger is
// a touch with its phase (the mouse is touch 0 when no finger is down). Positions are in
// drawable pixels with y upwards. Escape and the Android back key are KeyCode::Escape. An arrow
// key, as a convenience, plays a short drag from the screen centre through the same path as a
// real swipe (press, then a move a fifth of the screen width that way, then release); the drag
// is marked InputState::pointerFromKey, so it steers the runner but never presses a button.

#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "platform/Input.h"

struct SDL_Window;
union SDL_Event;

namespace engine::sdl {

class SdlInput : public InputSource {
public:
    /// Reads positions against `window`'s drawable size; without a window, against SetScreenSize.
    explicit SdlInput(SDL_Window* window = nullptr);

    /// Starts the frame, drains SDL's event queue into it and fills `state`.
    void Poll(InputState& state, std::int64_t frame) override;

    /// Screen size in pixels when there is no window (default 540 x 960).
    void SetScreenSize(int width, int height);
    /// Called with every event drained by Poll, after SdlInput has seen it (window resizes and
    /// the like for the program).
    void SetEventHook(std::function<void(const SDL_Event&)> hook) { hook_ = std::move(hook); }

    /// The window was asked to close (or the app to quit).
    bool quitRequested() const { return quit_; }
    /// True once after the window lost the focus or the app went to the background; the
    /// program pauses a run on it, as a phone app does.
    bool TakeFocusLost();
    /// Whether the window has the focus now.
    bool focused() const { return focused_; }

    /// Fraction of the screen width an arrow key's drag covers.
    static constexpr float kKeySwipeFraction = 0.2f;

private:
    struct Finger {
        std::int64_t device = 0;
        std::int64_t id = 0;
        Touch touch;
    };
    enum class KeySwipe { Idle, Pressed, Moved };

    void Handle(const SDL_Event& e);
    void BeginFrame();
    void UpdateScreenSize();
    glm::vec2 FromWindow(float x, float y) const;
    glm::vec2 FromNormalised(float x, float y) const;
    Finger* FindFinger(std::int64_t device, std::int64_t id);
    int FreeFingerId() const;
    void ReleaseAll();
    void KeyDown(KeyCode key, bool repeat);
    void AdvanceKeySwipe();
    void CancelKeySwipe();

    SDL_Window* window_;
    int width_ = 540, height_ = 960;      // drawable pixels
    float scaleX_ = 1.0f, scaleY_ = 1.0f; // pixels per window coordinate
    InputState primary_;                  // the primary pointer as the tracker keeps it
    PointerTracker tracker_;
    bool mouseDown_ = false;
    bool fingerPrimary_ = false;
    std::int64_t primaryDevice_ = 0, primaryId_ = 0;
    std::vector<Finger> fingers_;
    std::vector<KeyCode> keys_;
    std::deque<KeyCode> pendingSwipes_;
    KeySwipe keySwipe_ = KeySwipe::Idle;
    bool keySwipeReleased_ = false; // a key's drag was let go in this frame
    glm::vec2 keySwipeTo_{0.0f};
    bool quit_ = false;
    bool focusLost_ = false;
    bool focused_ = true;
    std::function<void(const SDL_Event&)> hook_;
};

} // namespace engine::sdl
