/*
 * Turns pointer and key events into the input state of one frame. ScriptedInput keeps its events
 * sorted by frame; each Poll lets PointerTracker clear the one-frame flags, plays the events that
 * are due, and last copies the held keys. The tracker itself remembers only whether the pointer is
 * down and whether a touch has ended. Positions and touches live in the caller's InputState, so
 * the same state must come back every frame, with BeginFrame ahead of that frame's events.
 */
#include "platform/Input.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <sstream>

#include "platform/NumberText.h"

namespace engine {

bool Input::GetKey(KeyCode key) {
    return std::find(state_.keysHeld.begin(), state_.keysHeld.end(), key) != state_.keysHeld.end();
}

void Input::Reset() {
    // The lists keep room for a few fingers and keys, so that the first touch of a run does not
    // allocate while its frame plays.
    constexpr std::size_t kRoom = 8;
    // Moved out first, because assigning a fresh InputState would drop the lists' storage; cleared
    // and put back, they keep the capacity they had.
    std::vector<Touch> touches = std::move(state_.touches);
    std::vector<KeyCode> keys = std::move(state_.keysHeld);
    state_ = InputState{};
    touches.clear();
    keys.clear();
    touches.reserve(kRoom);
    keys.reserve(kRoom);
    state_.touches = std::move(touches);
    state_.keysHeld = std::move(keys);
}

void PointerTracker::BeginFrame(InputState& state) {
    state.pointerPressed = false;
    state.pointerReleased = false;
    if (endedLastFrame_) {
        state.touches.clear();
        endedLastFrame_ = false;
    }
    for (Touch& t : state.touches) {
        t.deltaPosition = glm::vec2(0.0f);
        // A press at frame 5 with no movement reads Began at 5 and Stationary from 6 on.
        if (t.phase == TouchPhase::Began || t.phase == TouchPhase::Moved) t.phase = TouchPhase::Stationary;
    }
}

void PointerTracker::Press(InputState& state, glm::vec2 position) {
    // A press while already down first ends the running one where it stands, so the frame reports
    // both a release and a press.
    if (down_) Release(state, state.pointerPosition);
    down_ = true;
    state.pointerPressed = true;
    state.pointerHeld = true;
    state.pointerPosition = position;
    state.touches.clear();
    // The Release above may just have set this; left true, the next BeginFrame would clear the new
    // touch.
    endedLastFrame_ = false;
    state.touches.push_back({0, position, glm::vec2(0.0f), TouchPhase::Began});
}

void PointerTracker::Move(InputState& state, glm::vec2 position) {
    glm::vec2 delta = position - state.pointerPosition;
    state.pointerPosition = position;
    if (!down_ || state.touches.empty()) return;
    Touch& t = state.touches.front();
    // Moves within one frame add up: x going from 100 to 110 to 125 gives a delta of 25.
    t.deltaPosition += delta;
    t.position = position;
    // A touch that began in this frame stays Began even when it moves, so its start remains
    // visible to readers.
    if (t.phase != TouchPhase::Began && (delta.x != 0.0f || delta.y != 0.0f)) t.phase = TouchPhase::Moved;
}

void PointerTracker::Release(InputState& state, glm::vec2 position) {
    if (!down_) return;
    // The last stretch counts as movement, so the ended touch carries its final position and
    // delta.
    Move(state, position);
    down_ = false;
    state.pointerReleased = true;
    state.pointerHeld = false;
    if (!state.touches.empty()) state.touches.front().phase = TouchPhase::Ended;
    endedLastFrame_ = true; // the ended touch is listed for this one frame
}

ScriptedInput::ScriptedInput(int screenWidth, int screenHeight) : width_(screenWidth), height_(screenHeight) {
    // Room for a few swipes pending at once, made before the first frame.
    events_.reserve(64);
}

void ScriptedInput::Add(const Event& e) {
    // Events already played are dropped first, so a script fed as it plays (the bot's swipes)
    // keeps to the room of its pending events instead of growing for the whole session.
    if (next_ > 0) {
        events_.erase(events_.begin(), events_.begin() + static_cast<std::ptrdiff_t>(next_));
        next_ = 0;
    }
    // The new event goes behind those already queued for its frame, so events of one frame play in
    // the order they were added.
    auto pos = std::upper_bound(events_.begin() + static_cast<std::ptrdiff_t>(next_), events_.end(), e.frame,
                                [](std::int64_t f, const Event& ev) { return f < ev.frame; });
    events_.insert(pos, e);
}

// With 3 frames from frame 10, the press is at 10, the moves at 11, 12 and 13 reach one third, two
// thirds and the whole way, and the release is at 14.
void ScriptedInput::AddSwipe(std::int64_t frame, glm::vec2 from, glm::vec2 to, int frames) {
    if (frames < 1) frames = 1;
    Add({frame, Kind::Press, from});
    for (int i = 1; i <= frames; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(frames);
        Add({frame + i, Kind::Move, from + (to - from) * t});
    }
    Add({frame + frames + 1, Kind::Release, to});
}

void ScriptedInput::Poll(InputState& state, std::int64_t frame) {
    state.screenWidth = width_;
    state.screenHeight = height_;
    tracker_.BeginFrame(state);
    // Events of earlier frames are due too, so one added late plays at the next poll instead of
    // being lost.
    while (next_ < events_.size() && events_[next_].frame <= frame) {
        const Event& e = events_[next_++];
        switch (e.kind) {
        case Kind::Press: tracker_.Press(state, e.position); break;
        case Kind::Move: tracker_.Move(state, e.position); break;
        case Kind::Release: tracker_.Release(state, e.position); break;
        case Kind::KeyDown:
            if (std::find(keys_.begin(), keys_.end(), e.key) == keys_.end()) keys_.push_back(e.key);
            break;
        case Kind::KeyUp: std::erase(keys_, e.key); break;
        }
    }
    state.keysHeld = keys_;
}

namespace {
bool ParseNumber(std::string_view token, double& out) {
    if (!token.empty() && token.front() == '+') token.remove_prefix(1);
    const std::optional<double> value = NumberText::ParseDouble(token);
    if (!value || !std::isfinite(*value)) return false;
    out = *value;
    return true;
}
} // namespace

// Skips blank lines and those whose first word starts with '#'. Events are appended to `out`, and
// those read before a malformed line stay there when it returns false.
bool ScriptedInput::Parse(const std::string& text, std::vector<Event>& out, std::string& error) {
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    std::int64_t lastFrame = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string s; words >> s;) w.push_back(s);
        if (w.empty() || w[0][0] == '#') continue;
        auto fail = [&](const std::string& why) {
            error = "line " + std::to_string(lineNo) + ": " + why;
            return false;
        };
        if (w.size() != 4) return fail("expected 'FRAME press|move|release X Y'");
        std::int64_t frame = 0;
        auto [p, ec] = std::from_chars(w[0].data(), w[0].data() + w[0].size(), frame);
        // The number must fill the whole word: from_chars stops at the first character that does
        // not fit, so "12x" would otherwise pass as 12.
        if (ec != std::errc() || p != w[0].data() + w[0].size() || frame < 0)
            return fail("frame '" + w[0] + "' is not a whole number of 0 or more");
        // Equal frames pass, so a press and a move may share one.
        if (frame < lastFrame) return fail("frames must not go backwards");
        lastFrame = frame;
        Event e;
        e.frame = frame;
        if (w[1] == "press") e.kind = Kind::Press;
        else if (w[1] == "move") e.kind = Kind::Move;
        else if (w[1] == "release") e.kind = Kind::Release;
        else return fail("unknown event '" + w[1] + "' (press, move or release)");
        double x = 0, y = 0;
        if (!ParseNumber(w[2], x) || !ParseNumber(w[3], y)) return fail("X and Y must be numbers");
        if (std::abs(x) > 1e7 || std::abs(y) > 1e7) return fail("X and Y are out of range");
        e.position = glm::vec2(static_cast<float>(x), static_cast<float>(y));
        out.push_back(e);
    }
    return true;
}

} // namespace engine
