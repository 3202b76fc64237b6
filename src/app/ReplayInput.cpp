/*
 * Feeds recorded input into the engine's input state, walking the list once from front to back.
 */
#include "app/ReplayInput.h"

namespace app {

void ReplayInput::Apply(const replay::InputFrame& f, engine::InputState& state) {
    state.pointerPressed = f.pressed;
    state.pointerReleased = f.released;
    state.pointerHeld = f.held;
    state.pointerFromKey = f.fromKey;
    state.pointerPosition = {f.x, f.y};
    state.screenWidth = f.width;
    state.screenHeight = f.height;
    // Emptied first, or a key released since the last record would stay held.
    state.keysHeld.clear();
    for (const std::int32_t k : f.keys)
        state.keysHeld.push_back(static_cast<engine::KeyCode>(k));
    state.touches.clear();
    for (const replay::TouchRecord& t : f.touches)
        state.touches.push_back(
            {t.fingerId, {t.x, t.y}, {t.dx, t.dy}, static_cast<engine::TouchPhase>(t.phase)});
}

// Needs the records in ascending frame order. With records at 3 and 5, a first Poll at 7 applies
// both and leaves the state of 5.
void ReplayInput::Poll(engine::InputState& state, std::int64_t frame) {
    while (next_ < frames_.size() && frames_[next_].frame <= frame)
        Apply(frames_[next_++], state);
}

} // namespace app
