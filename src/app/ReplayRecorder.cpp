#include "app/ReplayRecorder.h"

#include <system_error>

#include "app/ReplaySeed.h"
#include "app/StateHash.h"
#include "flow/GameControll.h"
#include "persistence/ProtectedPrefs.h"
#include "persistence/SavedKeys.h"
#include "platform/Clock.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/OutputFile.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/SceneManager.h"
#include "platform/Time.h"
#include "state/ControllerState.h"
#include "state/GameControllState.h"

namespace app {

namespace {
// The scene whose showing begins a run.
constexpr const char* kRunScene = "main";
// Room for the touches and keys of an input frame made ahead (one finger and a key or two are
// what the game sees).
constexpr std::size_t kTouchRoom = 4;
constexpr std::size_t kKeyRoom = 4;

template <class List> void Ahead(List& list, std::size_t room) {
    if (list.capacity() - list.size() < room / 2) list.reserve(list.size() + room);
}

// Fills `f` with the input of `s`; its lists keep their room, so capturing a frame into a frame
// kept for it allocates nothing once warm.
void CaptureInto(const engine::InputState& s, std::int64_t frame, replay::InputFrame& f) {
    f.frame = frame;
    f.pressed = s.pointerPressed;
    f.released = s.pointerReleased;
    f.held = s.pointerHeld;
    f.fromKey = s.pointerFromKey;
    f.x = s.pointerPosition.x;
    f.y = s.pointerPosition.y;
    f.width = s.screenWidth;
    f.height = s.screenHeight;
    f.keys.clear();
    f.touches.clear();
    for (const engine::KeyCode k : s.keysHeld)
        f.keys.push_back(static_cast<std::int32_t>(k));
    for (const engine::Touch& t : s.touches)
        f.touches.push_back({t.fingerId, t.position.x, t.position.y, t.deltaPosition.x, t.deltaPosition.y,
                             static_cast<std::uint8_t>(t.phase)});
}
} // namespace

void ReplayRecorder::Begin(Setup setup, const engine::SceneManager& scenes) {
    rec_ = {};
    rec_.seed = ReplaySeed::ForState(engine::Random::State());
    rec_.clockSeconds = engine::Clock::Current().Now().time_since_epoch().count();
    rec_.videoMode = setup.videoMode;
    rec_.scene = setup.scene;
    rec_.fps = setup.fps;
    rec_.autoplay = setup.autoplay;
    for (const auto& p : setup.script)
        rec_.script.push_back({p.operation, p.frame, p.waits});
    for (const SavedKey& row : SavedKeys::All()) {
        replay::SavedValue v;
        v.key = std::string(row.key);
        if (ProtectedPrefs::HasKey(row.key)) {
            if (std::optional<std::string> text = ProtectedPrefs::TryGetString(row.key)) {
                v.state = replay::SavedValue::State::Text;
                v.text = std::move(*text);
            } else {
                v.state = replay::SavedValue::State::Undecodable;
            }
        }
        rec_.saved.push_back(std::move(v));
    }
    // The input before the first frame (the screen size a scene sees while it is built) is
    // listed as frame 0; every later frame is listed where it differs from the one before.
    spare_.clear();
    MakeRoom();
    for (replay::InputFrame* f : {&last_, &next_}) {
        f->touches.reserve(kTouchRoom);
        f->keys.reserve(kKeyRoom);
    }
    CaptureInto(engine::Input::state(), 0, last_);
    rec_.inputs.push_back(last_);
    dataDir_ = std::move(setup.dataDir);
    scenes_ = &scenes;
    activations_ = scenes.activations();
    wasGameOver_ = false;
    pendingStart_ = 0;
    started_ = true;
}

void ReplayRecorder::OnInput(const engine::InputState& state, std::int64_t frame) {
    if (!started_) return;
    CaptureInto(state, frame, next_);
    if (next_.SameInput(last_)) return;
    last_ = next_;
    if ((!next_.touches.empty() || !next_.keys.empty()) && !spare_.empty()) {
        // Copied into a frame that has the room already.
        rec_.inputs.push_back(std::move(spare_.back()));
        spare_.pop_back();
        rec_.inputs.back() = next_;
    } else {
        rec_.inputs.push_back(next_);
    }
}

void ReplayRecorder::MakeRoom() {
    Ahead(rec_.frameRuns, kFramesAhead);
    Ahead(rec_.hashes, kFramesAhead);
    Ahead(rec_.inputs, kInputsAhead);
    Ahead(rec_.calls, 256);
    if (spare_.size() < kInputsAhead / 2) {
        spare_.reserve(kInputsAhead);
        while (spare_.size() < kInputsAhead) {
            replay::InputFrame f;
            f.touches.reserve(kTouchRoom);
            f.keys.reserve(kKeyRoom);
            spare_.push_back(std::move(f));
        }
    }
}

void ReplayRecorder::OnCall(replay::Call::Slot slot, std::string name) {
    if (!started_) return;
    rec_.calls.push_back({engine::Time::frameCount(), slot, std::move(name)});
}

void ReplayRecorder::OnFrameEnd(float seconds, engine::Scene* scene) {
    if (!started_) return;
    rec_.AddFrame(seconds);
    const std::int64_t frame = rec_.FrameCount();
    // A run that began with this frame is the last run from now on.
    if (pendingStart_ > 0 && pendingStart_ <= frame) {
        rec_.runStartFrame = pendingStart_;
        pendingStart_ = 0;
    }
    rec_.distance = ControllerState::Distance;
    rec_.coins = GameControllState::coin;
    // The hash of the scene the frame ran; a load switched to the next one after it, and that
    // scene, not yet started, hashes as it stands.
    rec_.hashes.push_back(scene ? StateHash::OfRun(*scene) : 0);
    if (scenes_ && scenes_->activations() != activations_) {
        activations_ = scenes_->activations();
        MakeRoom(); // a frame that switched scenes, which is no steady frame anyway
        if (scene && scene->name() == kRunScene) pendingStart_ = frame + 1;
    }
    bool gameOver = false;
    if (scene && ControllerState::iDie) {
        const GameControll* control = scene->FindObjectOfType<GameControll>();
        gameOver = control && control->GameOverPanel && control->GameOverPanel->activeInHierarchy();
    }
    if (gameOver && !wasGameOver_) SaveBehind();
    wasGameOver_ = gameOver;
}

ReplayRecorder::~ReplayRecorder() {
    std::string error;
    if (!FinishWrite(error)) engine::Log::Error(error);
}

void ReplayRecorder::SaveBehind() {
    if (!started_ || rec_.FrameCount() == 0 || dataDir_.empty()) return;
    // One write at a time; the one of the game over before has long ended by now.
    std::string error;
    if (!FinishWrite(error)) engine::Log::Error(error);
    written_ = rec_.Encode();
    const std::filesystem::path path = dataDir_ / kLastRunFile;
    try {
        writer_ = std::thread([this, path] {
            std::string failure;
            if (!engine::OutputFile::Write(path, written_, failure))
                writeError_ = "the last run's replay: " + failure;
        });
    } catch (const std::system_error&) {
        // No thread to spare: the frame waits for the write instead.
        if (!engine::OutputFile::Write(path, written_, error))
            engine::Log::Error("the last run's replay: " + error);
    }
}

bool ReplayRecorder::FinishWrite(std::string& error) {
    if (writer_.joinable()) writer_.join();
    written_.clear();
    if (writeError_.empty()) return true;
    error = std::move(writeError_);
    writeError_.clear();
    return false;
}

bool ReplayRecorder::Save(std::string& error) {
    const bool earlier = FinishWrite(error);
    if (!started_ || rec_.FrameCount() == 0 || dataDir_.empty()) return earlier;
    std::string now;
    if (engine::OutputFile::Write(dataDir_ / kLastRunFile, rec_.Encode(), now)) return earlier;
    error = (earlier ? "" : error + "; ") + "the last run's replay: " + now;
    return false;
}

} // namespace app
