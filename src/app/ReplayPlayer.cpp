/*
 * Plays a recording through a real frame loop and compares the game's state with the recorded hash
 * after every frame. Open installs the replay's own services, restores the saved values, seed and
 * first input, and loads the scene. StepFrame then runs one recorded frame, during which the loop
 * calls OnInput to feed in the presses and host calls. Destroying the player unloads the scenes
 * and ends the scopes.
 */
#include "app/ReplayPlayer.h"

#include <exception>
#include <utility>

#include "app/HostCallbacks.h"
#include "app/PickupCounter.h"
#include "app/ReplayInput.h"
#include "app/StateHash.h"
#include "flow/GameControll.h"
#include "persistence/ProtectedPrefs.h"
#include "platform/Audio.h"
#include "platform/ClockFixed.h"
#include "platform/FrameLoop.h"
#include "platform/GameObject.h"
#include "platform/HostActivity.h"
#include "platform/Input.h"
#include "platform/MemorySettingsStore.h"
#include "platform/RewardedVideoStandIn.h"
#include "platform/Scene.h"
#include "platform/SceneManager.h"
#include "platform/ServiceScope.h"
#include "platform/SettingsStoreScope.h"
#include "platform/Time.h"
#include "platform/UiPressScript.h"
#include "platform/UiSystem.h"
#include "state/Common.h"
#include "state/RunState.h"

namespace app {

namespace {
// The record names of the replay's own store; any identifier serves, as nothing else reads it.
constexpr const char* kReplayDeviceId = "replay";
// A record that does not decrypt, for a key the session found undecodable.
constexpr const char* kUndecodable = "not a value";

// Takes the host away while a replay runs (its calls into the game are in the recording, and
// the game's calls out must show no advert) and puts it back afterwards.
class NoHost {
public:
    // The initializer reads the installed host before the body clears it. The pointer is not
    // owned, so the host must outlive the replay.
    NoHost() : previous_(engine::HostActivity::Installed()) { engine::HostActivity::SetCurrent(nullptr); }
    ~NoHost() { engine::HostActivity::SetCurrent(previous_); }
    NoHost(const NoHost&) = delete;
    NoHost& operator=(const NoHost&) = delete;

private:
    engine::HostActivity* previous_;
};

// A replayed game-over panel's WATCH button must not start a replay within the replay.
class NoWatch {
public:
    // The exchange takes the handler and leaves an empty one in a single step.
    NoWatch() : previous_(std::exchange(GameControll::watchHandler, {})) {}
    ~NoWatch() { GameControll::watchHandler = std::move(previous_); }
    NoWatch(const NoWatch&) = delete;
    NoWatch& operator=(const NoWatch&) = delete;

private:
    std::function<void()> previous_;
};

// Uses the replay's device identifier for ProtectedPrefs and puts the one before back.
class DeviceIdSwap {
public:
    DeviceIdSwap() : previous_(ProtectedPrefs::ExchangeDeviceId(std::string(kReplayDeviceId))) {}
    ~DeviceIdSwap() { ProtectedPrefs::ExchangeDeviceId(std::move(previous_)); }
    DeviceIdSwap(const DeviceIdSwap&) = delete;
    DeviceIdSwap& operator=(const DeviceIdSwap&) = delete;

private:
    // Holds exactly what the exchange returned, an empty value included, so the destructor can
    // hand it back unchanged.
    std::optional<std::string> previous_;
};
} // namespace

// Members are destroyed in reverse order, so moving a declaration changes the teardown. The
// optional scopes stay empty until Open fills them, and a failed Open therefore unwinds only what
// it had installed.
struct ReplayPlayer::Services {
    // Declared so that each scope ends before the service it installed, the scenes first.
    engine::MemorySettingsStore store;
    std::optional<engine::SettingsStoreScope> storeScope;
    std::optional<DeviceIdSwap> deviceId;
    engine::RecordingAudioBackend recordedAudio;
    std::optional<engine::ServiceScope<engine::AudioBackend>> audioScope;
    std::optional<engine::ClockFixed> clock;
    std::optional<engine::ServiceScope<engine::Clock>> clockScope;
    engine::RewardedVideoStandIn video;
    std::optional<engine::ServiceScope<engine::RewardedVideo>> videoScope;
    std::optional<NoHost> noHost;
    std::optional<NoWatch> noWatch;
    std::unique_ptr<ReplayInput> input;
    engine::UiSystem ui;
    engine::UiPressScript presses;
    engine::SceneManager scenes;
    engine::FrameLoop loop{scenes};
};

ReplayPlayer::ReplayPlayer(replay::Recording recording, SceneRegistrar registrar, engine::AudioBackend* audio)
    : rec_(std::move(recording)), registrar_(std::move(registrar)), audio_(audio) {
    // Read from rec_, because the parameter has already been moved from.
    total_ = rec_.FrameCount();
}

ReplayPlayer::~ReplayPlayer() {
    if (!services_) return;
    // Done while every service still stands, as objects may call on them when they are torn down.
    services_->scenes.UnloadAll();
    services_.reset();
}

// Loads the scene last, because building it may already use the store, clock, audio and input.
// After a failure services_ stays set, so another Open is refused and the destructor does the
// clearing up.
bool ReplayPlayer::Open(std::string& error) {
    if (services_) {
        error = "the replay is already open";
        return false;
    }
    services_ = std::make_unique<Services>();
    Services& s = *services_;
    registrar_(s.scenes);
    // Looked up before any scope is installed, so an unknown scene leaves the process's services
    // alone.
    const int index = s.scenes.IndexOf(rec_.scene);
    if (index < 0) {
        error = "the replay begins in scene \"" + rec_.scene + "\", which this build does not have";
        return false;
    }
    s.storeScope.emplace(s.store);
    s.deviceId.emplace();
    // Written after the store and identifier are swapped, so the values land in the replay's
    // store. A value in a state other than these two writes nothing and its key stays absent.
    for (const replay::SavedValue& v : rec_.saved) {
        if (v.state == replay::SavedValue::State::Text)
            ProtectedPrefs::SetString(v.key, v.text);
        else if (v.state == replay::SavedValue::State::Undecodable)
            s.store.SetText(ProtectedPrefs::StoredName(v.key), kUndecodable);
    }
    s.audioScope.emplace(audio_ ? *audio_ : static_cast<engine::AudioBackend&>(s.recordedAudio));
    s.clock.emplace(engine::LocalDateTime(std::chrono::seconds(rec_.clockSeconds)));
    s.clockScope.emplace(*s.clock);
    // A mode name that does not parse falls back to Ready.
    s.video.mode = engine::RewardedVideoStandIn::ParseMode(rec_.videoMode)
                       .value_or(engine::RewardedVideoStandIn::Mode::Ready);
    s.videoScope.emplace(s.video);
    s.noHost.emplace();
    s.noWatch.emplace();

    ResetProcessState(rec_.seed);
    std::vector<replay::InputFrame> inputs = rec_.inputs;
    // The record of frame 0 is applied now so that the scene sees it while being built. It is then
    // erased so that Poll does not apply it again.
    if (!inputs.empty() && inputs.front().frame == 0) {
        ReplayInput::Apply(inputs.front(), engine::Input::state());
        inputs.erase(inputs.begin());
    }
    s.input = std::make_unique<ReplayInput>(std::move(inputs));
    for (const replay::ScriptPress& p : rec_.script)
        s.presses.Add({p.operation, p.frame, p.waits});
    s.loop.SetInputSource(s.input.get());
    // The hook captures `this`, so the player must stay at the same address while the loop can
    // run.
    s.loop.SetInputHook([this](engine::Scene& scene) { OnInput(scene); });
    try {
        s.scenes.LoadNow(index);
    } catch (const std::exception& e) {
        error = "scene \"" + rec_.scene + "\" could not be built: " + e.what();
        return false;
    }
    // Loading can also end without an exception and without an active scene.
    if (!s.scenes.activeScene()) {
        error = "scene \"" + rec_.scene + "\" could not be loaded";
        return false;
    }
    return true;
}

// Delivers the current frame's calls for one slot, in recorded order. It scans from nextCall_
// without moving it, since the same frame is scanned again for the other slots; StepFrame moves it
// afterwards. The early stop relies on calls being sorted by frame.
void ReplayPlayer::CallsOf(replay::Call::Slot slot, engine::Scene& scene) {
    const std::int64_t frame = engine::Time::frameCount();
    for (std::size_t i = nextCall_; i < rec_.calls.size() && rec_.calls[i].frame <= frame; ++i) {
        const replay::Call& c = rec_.calls[i];
        if (c.frame != frame || c.slot != slot) continue;
        switch (slot) {
        case replay::Call::Slot::BeforePointer:
            // The only press before the pointer is a soak's restart after a game over.
            if (engine::UiSystem::PressByName(scene, c.name) && c.name == "isRestart") ++restarts_;
            break;
        case replay::Call::Slot::AfterPointer:
            engine::UiSystem::PressByName(scene, c.name);
            break;
        case replay::Call::Slot::Host:
            HostCallbacks::Deliver(services_->scenes.activeScene(), c.name);
            break;
        case replay::Call::Slot::AfterFrame:
            if (GameControll* run = scene.FindObjectOfType<GameControll>()) run->isPause();
            break;
        }
    }
}

// Runs the slots in a fixed order: presses before the pointer, the pointer, scripted presses,
// presses after it, then host calls. The counter is checked for on every frame because a reloaded
// scene brings a new player object, while pickups_ keeps the total.
void ReplayPlayer::OnInput(engine::Scene& scene) {
    Services& s = *services_;
    // As a headless run does, so that the report counts the pickups.
    if (engine::GameObject* player = scene.FindWithTag(tags::kPlayer);
        player && !player->GetComponent<PickupCounter>())
        player->AddComponent<PickupCounter>().tally = &pickups_;
    CallsOf(replay::Call::Slot::BeforePointer, scene);
    s.ui.ProcessPointer(scene, engine::Input::state());
    s.presses.Apply(scene, engine::Time::frameCount());
    CallsOf(replay::Call::Slot::AfterPointer, scene);
    CallsOf(replay::Call::Slot::Host, scene);
}

// Frame times are stored as runs of equal length; past the last run the answer is 0.
float ReplayPlayer::nextFrameSeconds() const {
    return run_ < rec_.frameRuns.size() ? rec_.frameRuns[run_].seconds : 0.0f;
}

// Has no effect before Open, as there is no loop to give the renderer to.
void ReplayPlayer::SetRenderer(std::function<void(engine::Scene&)> render) {
    if (services_) services_->loop.SetRenderer(std::move(render));
}

void ReplayPlayer::StepFrame() {
    if (!services_ || done() || !services_->scenes.activeScene()) return;
    services_->loop.Step(nextFrameSeconds());
    // With runs of 3 and 2 frames, the third step moves run_ to 1 and sets inRun_ back to 0, and
    // the fifth moves run_ to 2.
    if (++inRun_ >= rec_.frameRuns[run_].frames) {
        ++run_;
        inRun_ = 0;
    }
    ++frames_;
    sampler_.Sample();
    engine::Scene* active = services_->scenes.activeScene();
    if (active) CallsOf(replay::Call::Slot::AfterFrame, *active);
    // All slots of the finished frame have been served, so its calls can be passed for good.
    while (nextCall_ < rec_.calls.size() && rec_.calls[nextCall_].frame <= frames_)
        ++nextCall_;
    // Without an active scene the hash is 0, which is compared like any other.
    const std::uint64_t hash = active ? StateHash::OfRun(*active) : 0;
    // frames_ counts finished frames, so frame 1 is checked against hashes[0]. Only the first
    // mismatch is kept, as later ones may merely follow from it.
    if (!firstDifference_ && hash != rec_.hashes[static_cast<std::size_t>(frames_ - 1)])
        firstDifference_ = frames_;
    if (frames_ % kStateHashFrames == 0) sampledHashes_.push_back(StateHash::Hex(hash));
}

engine::Scene* ReplayPlayer::scene() const {
    return services_ ? services_->scenes.activeScene() : nullptr;
}

// Can be taken part-way: the frame count, hashes and pickups cover the frames stepped so far.
// Saved totals are filled in only while the services exist.
RunReport ReplayPlayer::Report() const {
    RunReport r;
    r.scene = rec_.scene;
    r.seed = rec_.seed;
    r.fps = rec_.fps;
    r.frames = frames_;
    r.stateHashes = sampledHashes_;
    r.pickups = pickups_;
    r.autoplay = rec_.autoplay;
    r.swipes = rec_.swipes;
    r.restarts = restarts_;
    sampler_.Fill(r, scene());
    if (services_) {
        FillSavedTotals(r);
    }
    return r;
}

} // namespace app
