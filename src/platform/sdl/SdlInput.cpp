/*
 * Turns SDL events into one snapshot of pointer, touches and keys per call to Poll. Each Poll
 * refreshes the screen size, ages last frame's touches, drains the event queue through Handle,
 * then moves the arrow-key drag on by one step and copies the result out. Mouse, primary finger
 * and key drag all go through one tracker into primary_, so the flags mouseDown_, fingerPrimary_
 * and keySwipe_ decide which of them may drive it. Fingers are also kept in their own list, which
 * replaces the tracker's touches whenever it is not empty.
 */
#include "platform/sdl/SdlInput.h"

#include <SDL.h>

#include <algorithm>

namespace engine::sdl {

namespace {
// Arrow presses beyond this many waiting drags start no drag, so fast typing cannot build up a
// long tail of steering.
constexpr std::size_t kMaxPendingSwipes = 4;

// Leaves `out` unset when it returns false, so callers must check the result before reading the
// key.
bool MapKey(SDL_Keycode sym, KeyCode& out) {
    switch (sym) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
        out = KeyCode::Escape;
        return true;
    case SDLK_LEFT:
        out = KeyCode::Left;
        return true;
    case SDLK_RIGHT:
        out = KeyCode::Right;
        return true;
    case SDLK_UP:
        out = KeyCode::Up;
        return true;
    case SDLK_DOWN:
        out = KeyCode::Down;
        return true;
    default:
        return false;
    }
}

// Holds only because MapKey yields Escape and the four arrows; a further key mapped there must be
// excluded here, or it would queue a drag.
bool IsArrow(KeyCode key) {
    return key != KeyCode::Escape;
}
} // namespace

SdlInput::SdlInput(SDL_Window* window) : window_(window) {
    UpdateScreenSize();
}

// Clamped to 1 so that neither dimension is zero or negative.
void SdlInput::SetScreenSize(int width, int height) {
    width_ = std::max(1, width);
    height_ = std::max(1, height);
}

// Reading clears the flag, so several losses between two calls count as one.
bool SdlInput::TakeFocusLost() {
    const bool lost = focusLost_;
    focusLost_ = false;
    return lost;
}

// Mouse events come in window coordinates, so the pixel ratio is kept with the size: a 540 wide
// window with a 1080 wide drawable gives scaleX_ 2. Without a window the size from SetScreenSize
// stays and the scales remain 1.
void SdlInput::UpdateScreenSize() {
    if (!window_) return;
    int w = 0, h = 0, ww = 0, wh = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    SDL_GetWindowSize(window_, &ww, &wh);
    if (w <= 0 || h <= 0) return; // minimised: keep the last size
    width_ = w;
    height_ = h;
    scaleX_ = ww > 0 ? static_cast<float>(w) / static_cast<float>(ww) : 1.0f;
    scaleY_ = wh > 0 ? static_cast<float>(h) / static_cast<float>(wh) : 1.0f;
}

// SDL's y runs downwards, so it is scaled to pixels and then flipped: at scale 2 and height 1920,
// window y 100 becomes 1720.
glm::vec2 SdlInput::FromWindow(float x, float y) const {
    return {x * scaleX_, static_cast<float>(height_) - y * scaleY_};
}

glm::vec2 SdlInput::FromNormalised(float x, float y) const {
    return {x * static_cast<float>(width_), (1.0f - y) * static_cast<float>(height_)};
}

// Ended and cancelled fingers stay listed until the next BeginFrame; skipping them keeps a finger
// that lands again under the same SDL id in that frame from being mixed up with its old entry.
SdlInput::Finger* SdlInput::FindFinger(std::int64_t device, std::int64_t id) {
    for (Finger& f : fingers_) {
        if (f.device == device && f.id == id && f.touch.phase != TouchPhase::Ended &&
            f.touch.phase != TouchPhase::Canceled)
            return &f;
    }
    return nullptr;
}

// Gives the smallest number not in use: with 0 and 2 taken, it returns 1. A finger lifted in this
// frame still holds its number, so no two touches of one frame share an id.
int SdlInput::FreeFingerId() const {
    for (int id = 0;; ++id) {
        if (std::none_of(fingers_.begin(), fingers_.end(),
                         [id](const Finger& f) { return f.touch.fingerId == id; }))
            return id;
    }
}

void SdlInput::BeginFrame() {
    tracker_.BeginFrame(primary_);
    keySwipeReleased_ = false;
    // Finished touches were reported in the previous frame and go now; removing them at the moment
    // of the up event would hide their last phase from the game.
    std::erase_if(fingers_, [](const Finger& f) {
        return f.touch.phase == TouchPhase::Ended || f.touch.phase == TouchPhase::Canceled;
    });
    // Deltas restart at zero because Handle adds up the motion events of the frame. A finger that
    // gets no event is then reported as Stationary.
    for (Finger& f : fingers_) {
        f.touch.deltaPosition = glm::vec2(0.0f);
        if (f.touch.phase == TouchPhase::Began || f.touch.phase == TouchPhase::Moved)
            f.touch.phase = TouchPhase::Stationary;
    }
}

void SdlInput::Poll(InputState& state, std::int64_t /*frame*/) {
    UpdateScreenSize();
    BeginFrame();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        Handle(e);
        if (hook_) hook_(e);
    }
    // Runs after the queue is drained, so a real press or release of this frame is already in
    // primary_ and holds back a new key drag.
    AdvanceKeySwipe();

    state.screenWidth = width_;
    state.screenHeight = height_;
    state.pointerPressed = primary_.pointerPressed;
    state.pointerReleased = primary_.pointerReleased;
    state.pointerHeld = primary_.pointerHeld;
    state.pointerPosition = primary_.pointerPosition;
    // keySwipe_ is already Idle in the frame that lets the drag go, so the extra flag keeps that
    // release marked as coming from a key.
    state.pointerFromKey = keySwipe_ != KeySwipe::Idle || keySwipeReleased_;
    if (fingers_.empty()) {
        state.touches = primary_.touches;
    } else {
        state.touches.clear();
        for (const Finger& f : fingers_)
            state.touches.push_back(f.touch);
    }
    state.keysHeld = keys_;
}

void SdlInput::Handle(const SDL_Event& e) {
    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
        // Touches arrive as finger events too; the mouse copies SDL makes of them are skipped.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || fingerPrimary_)
            break;
        CancelKeySwipe();
        tracker_.Press(primary_, FromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
        mouseDown_ = true;
        break;
    case SDL_MOUSEBUTTONUP:
        // Needing mouseDown_ ignores the release of a press that was skipped, for example one made
        // while a finger was the primary pointer.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown_) break;
        tracker_.Release(primary_,
                         FromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
        mouseDown_ = false;
        break;
    case SDL_MOUSEMOTION:
        // Motion is dropped while a key drag plays, since it would pull the pointer off the drag's
        // path.
        if (e.motion.which == SDL_TOUCH_MOUSEID || fingerPrimary_ || keySwipe_ != KeySwipe::Idle) break;
        tracker_.Move(primary_, FromWindow(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
        break;
    case SDL_FINGERDOWN: {
        if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break; // touch copies of the mouse
        const glm::vec2 p = FromNormalised(e.tfinger.x, e.tfinger.y);
        fingers_.push_back(
            {e.tfinger.touchId, e.tfinger.fingerId, {FreeFingerId(), p, glm::vec2(0.0f), TouchPhase::Began}});
        // Only a finger that lands while neither the mouse nor another finger leads becomes the
        // primary pointer; the others are reported as touches alone.
        if (!mouseDown_ && !fingerPrimary_) {
            CancelKeySwipe();
            fingerPrimary_ = true;
            primaryDevice_ = e.tfinger.touchId;
            primaryId_ = e.tfinger.fingerId;
            tracker_.Press(primary_, p);
        }
        break;
    }
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        Finger* f = FindFinger(e.tfinger.touchId, e.tfinger.fingerId);
        if (!f) break;
        const glm::vec2 p = FromNormalised(e.tfinger.x, e.tfinger.y);
        const glm::vec2 delta = p - f->touch.position;
        // Several motions in one frame add up: steps of 3 and 5 pixels give a delta of 8.
        f->touch.deltaPosition += delta;
        f->touch.position = p;
        const bool up = e.type == SDL_FINGERUP;
        // An up overrides the other phases. A finger that landed in this frame stays Began even if
        // it moves, so its start is not lost, and an event without movement does not make it
        // Moved.
        if (up)
            f->touch.phase = TouchPhase::Ended;
        else if (f->touch.phase != TouchPhase::Began && (delta.x != 0.0f || delta.y != 0.0f))
            f->touch.phase = TouchPhase::Moved;
        if (fingerPrimary_ && primaryDevice_ == e.tfinger.touchId && primaryId_ == e.tfinger.fingerId) {
            if (up) {
                tracker_.Release(primary_, p);
                fingerPrimary_ = false;
            } else {
                tracker_.Move(primary_, p);
            }
        }
        break;
    }
    case SDL_KEYDOWN: {
        KeyCode key;
        if (MapKey(e.key.keysym.sym, key)) KeyDown(key, e.key.repeat != 0);
        break;
    }
    case SDL_KEYUP: {
        KeyCode key;
        if (MapKey(e.key.keysym.sym, key)) std::erase(keys_, key);
        break;
    }
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            focusLost_ = true;
            focused_ = false;
            // The key and button ups go to whichever window has the focus now: let go here.
            ReleaseAll();
        } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
            focused_ = true;
        } else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            UpdateScreenSize();
        }
        break;
    case SDL_APP_WILLENTERBACKGROUND:
        focusLost_ = true;
        focused_ = false;
        ReleaseAll();
        break;
    case SDL_APP_DIDENTERFOREGROUND:
        focused_ = true;
        break;
    case SDL_QUIT:
    case SDL_APP_TERMINATING:
        quit_ = true;
        break;
    default:
        break;
    }
}

// Ends all input as if let go. The pointer is released at its last position, which also ends a key
// drag in progress. Fingers not yet lifted become Canceled, so FindFinger ignores their later
// events, and BeginFrame drops them.
void SdlInput::ReleaseAll() {
    keys_.clear();
    pendingSwipes_.clear();
    if (primary_.pointerHeld) tracker_.Release(primary_, primary_.pointerPosition);
    mouseDown_ = false;
    fingerPrimary_ = false;
    keySwipe_ = KeySwipe::Idle;
    for (Finger& f : fingers_) {
        if (f.touch.phase != TouchPhase::Ended) f.touch.phase = TouchPhase::Canceled;
    }
}

void SdlInput::KeyDown(KeyCode key, bool repeat) {
    if (std::find(keys_.begin(), keys_.end(), key) == keys_.end()) keys_.push_back(key);
    // One drag per key press; auto-repeat would steer again and again while the key is held.
    if (IsArrow(key) && !repeat && pendingSwipes_.size() < kMaxPendingSwipes) pendingSwipes_.push_back(key);
}

// Called before a real press takes the pointer: a drag under way is released at its end point, and
// the waiting ones are dropped.
void SdlInput::CancelKeySwipe() {
    pendingSwipes_.clear();
    if (keySwipe_ != KeySwipe::Idle) tracker_.Release(primary_, keySwipeTo_);
    keySwipe_ = KeySwipe::Idle;
}

// Plays at most one step per frame: press in frame N, move in N+1, release in N+2, and the next
// press in N+3 at the earliest. Four queued arrows thus need at least twelve frames. An arrow
// pressed while the pointer is held stays queued until it is free.
void SdlInput::AdvanceKeySwipe() {
    switch (keySwipe_) {
    case KeySwipe::Pressed:
        // The move comes a frame after the press: a swipe is measured from the press frame's position.
        tracker_.Move(primary_, keySwipeTo_);
        keySwipe_ = KeySwipe::Moved;
        return;
    case KeySwipe::Moved:
        tracker_.Release(primary_, keySwipeTo_);
        keySwipe_ = KeySwipe::Idle;
        keySwipeReleased_ = true;
        return; // the next drag starts a frame later, never in a release frame
    case KeySwipe::Idle:
        break;
    }
    // A press in a frame that also has a release would be undone by that release.
    if (pendingSwipes_.empty() || primary_.pointerHeld || primary_.pointerPressed || primary_.pointerReleased)
        return;
    const KeyCode key = pendingSwipes_.front();
    pendingSwipes_.pop_front();
    // On a 540 x 960 screen the drag starts at (270, 480) and covers 108 pixels, so Left ends at
    // (162, 480). Up has a positive y because positions run upwards.
    const glm::vec2 from(static_cast<float>(width_) * 0.5f, static_cast<float>(height_) * 0.5f);
    const float d = static_cast<float>(width_) * kKeySwipeFraction;
    glm::vec2 dir(0.0f);
    switch (key) {
    case KeyCode::Left:
        dir = {-1.0f, 0.0f};
        break;
    case KeyCode::Right:
        dir = {1.0f, 0.0f};
        break;
    case KeyCode::Up:
        dir = {0.0f, 1.0f};
        break;
    case KeyCode::Down:
        dir = {0.0f, -1.0f};
        break;
    // KeyDown queues arrows only, so this case merely completes the switch.
    case KeyCode::Escape:
        return;
    }
    keySwipeTo_ = from + dir * d;
    tracker_.Press(primary_, from);
    keySwipe_ = KeySwipe::Pressed;
}

} // namespace engine::sdl
