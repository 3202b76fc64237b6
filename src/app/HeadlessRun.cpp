#include "app/HeadlessRun.h"

#include <exception>
#include <fstream>
#include <iomanip>
#include <ostream>
#include <sstream>

#include "app/AutoplayBot.h"
#include "app/HostCallbacks.h"
#include "app/PickupCounter.h"
#include "app/ReplayRecorder.h"
#include "app/ResidentMemory.h"
#include "app/SavedData.h"
#include "app/StateHash.h"
#include "platform/ClockFixed.h"
#include "platform/DevHostActivity.h"
#include "platform/RewardedVideoStandIn.h"
#include "flow/GameControll.h"
#include "platform/Audio.h"
#include "platform/FrameLoop.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/SceneManager.h"
#include "platform/SettingsStoreScope.h"
#include "platform/SqliteSettingsStore.h"
#include "platform/ServiceScope.h"
#include "platform/Time.h"
#include "platform/UiPressScript.h"
#include "platform/UiSystem.h"
#include "state/Common.h"
#include "state/ControllerState.h"
#include "state/RunState.h"

namespace app {

namespace {
// An input script is a text of a few lines per swipe; anything this large is not one.
constexpr std::uintmax_t kMaxScriptBytes = 64u << 20;
} // namespace

struct HeadlessRun::Services {
    // Declared so that they go in the right order: the scenes first, the saved data last, and
    // each scope before the service it installed. A scope that was never started (Open failed
    // first) puts nothing back, so the caller's own services stay installed.
    std::unique_ptr<SavedData> saved;
    engine::RecordingAudioBackend audio;
    std::optional<engine::ServiceScope<engine::AudioBackend>> audioScope;
    std::unique_ptr<engine::ClockFixed> clock;
    std::optional<engine::ServiceScope<engine::Clock>> clockScope;
    std::unique_ptr<engine::DevHostActivity> host;
    std::optional<engine::ServiceScope<engine::HostActivity>> hostScope;
    engine::RewardedVideoStandIn video;
    std::optional<engine::ServiceScope<engine::RewardedVideo>> videoScope;
    engine::ScriptedInput input;
    engine::UiSystem ui;
    engine::UiPressScript presses;
    std::unique_ptr<AutoplayBot> bot;
    ReplayRecorder recorder;
    engine::SceneManager scenes;
    engine::FrameLoop loop{scenes};

    Services(int width, int height) : input(width, height) {}
};

HeadlessRun::HeadlessRun(Options options, SceneRegistrar registrar)
    : options_(std::move(options)), registrar_(std::move(registrar)) {}

HeadlessRun::~HeadlessRun() {
    if (!services_) return;
    // The scenes go while the services they use are still installed.
    services_->scenes.UnloadAll();
    services_.reset();
}

HeadlessRun::OpenResult HeadlessRun::Open() {
    if (services_) return {1, "the run is already open"};
    services_ = std::make_unique<Services>(options_.screenWidth, options_.screenHeight);
    Services& s = *services_;

    // The input script first: a bad script is the caller's mistake and should cost nothing.
    if (options_.inputFile) {
        const std::filesystem::path& file = *options_.inputFile;
        std::error_code ec;
        const std::uintmax_t size = std::filesystem::file_size(file, ec);
        if (ec) return {2, "--input " + file.string() + ": " + ec.message()};
        if (size > kMaxScriptBytes) return {2, "--input " + file.string() + ": the file is too large for a script"};
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        if (!in) return {2, "--input " + file.string() + ": cannot read the file"};
        std::vector<engine::ScriptedInput::Event> events;
        std::string error;
        if (!engine::ScriptedInput::Parse(text.str(), events, error)) return {2, file.string() + ": " + error};
        for (const auto& e : events) s.input.Add(e);
    }
    for (const auto& p : options_.presses) s.presses.Add(p);

    registrar_(s.scenes);
    const int index = s.scenes.IndexOf(options_.scene);
    if (index < 0) return {2, "no scene named \"" + options_.scene + "\" in this build"};

    // A directory asked for by name must be usable; only the default may fall back to memory.
    SavedDataResult saved = OpenSavedData(options_.dataDir, NamedDataDir::MustBeUsable);
    if (!saved.data) return {1, saved.error};
    s.saved = std::move(saved.data);
    dataDir_ = s.saved->dir();
    // Nothing reads the plays of a headless run: not keeping them keeps the backend off the
    // heap while frames play and its size flat in a long run.
    s.audio.SetRecordPlays(false);
    s.audioScope.emplace(s.audio);
    if (options_.now) {
        s.clock = std::make_unique<engine::ClockFixed>(*engine::ClockFixed::Parse(*options_.now));
        s.clockScope.emplace(*s.clock);
    }
    s.video.mode = engine::RewardedVideoStandIn::ParseMode(options_.video).value_or(engine::RewardedVideoStandIn::Mode::Ready);
    s.videoScope.emplace(s.video);
    if (options_.devHost) {
        s.host = std::make_unique<engine::DevHostActivity>();
        // The host grants a coins reward by calling the menu shop back, as the real host does.
        s.host->coinsCallback = [&s] {
            s.recorder.OnCall(replay::Call::Slot::Host, "CoinsCallBack");
            HostCallbacks::Deliver(s.scenes.activeScene(), "CoinsCallBack");
        };
        s.hostScope.emplace(*s.host);
    } else {
        engine::Log::Info("no host activity: adverts and host pages are skipped; the game goes on");
    }

    // A fresh process's state, so that one seed and one input always give the same run.
    ResetProcessState(options_.seed);
    engine::Input::state().screenWidth = options_.screenWidth;
    engine::Input::state().screenHeight = options_.screenHeight;

    if (options_.autoplay) {
        s.bot = std::make_unique<AutoplayBot>(s.input);
        s.bot->onPress = [&s](std::string_view operation) {
            s.recorder.OnCall(replay::Call::Slot::AfterPointer, std::string(operation));
        };
    }
    // The session is recorded from here: the process state is set, the first scene not built.
    s.recorder.Begin(
        {options_.scene, options_.fps, options_.video, options_.presses, dataDir_, options_.autoplay},
        s.scenes);
    s.loop.SetInputSource(&s.input);
    s.loop.SetInputHook([this](engine::Scene& scene) { OnInput(scene); });
    try {
        s.scenes.LoadNow(index);
    } catch (const std::exception& e) {
        return {1, "scene \"" + options_.scene + "\" could not be built: " + e.what()};
    }
    if (!s.scenes.activeScene()) return {1, "scene \"" + options_.scene + "\" could not be loaded"};
    return {};
}

void HeadlessRun::OnInput(engine::Scene& scene) {
    Services& s = *services_;
    // Each (re)loaded run scene gets its own counter on the character. A reloaded scene may sit
    // at the old one's address, so the counter itself tells whether this character has one; it
    // is looked for once per character and scene activation (components are never taken off).
    if (engine::GameObject* player = scene.FindWithTag(tags::kPlayer);
        player && (player->id() != counted_ || s.scenes.activations() != countedActivation_)) {
        if (!player->GetComponent<PickupCounter>()) player->AddComponent<PickupCounter>().tally = &pickups_;
        counted_ = player->id();
        countedActivation_ = s.scenes.activations();
    }
    const std::int64_t frame = engine::Time::frameCount();
    s.recorder.OnInput(engine::Input::state(), frame);
    if (options_.soak) RestartAfterGameOver(scene);
    s.ui.ProcessPointer(scene, engine::Input::state());
    const std::size_t due = s.presses.pending();
    const int pressed = s.presses.Apply(scene, frame);
    missedPresses_ += static_cast<int>(due - s.presses.pending()) - pressed;
    if (s.bot) s.bot->Look(scene, frame, options_.screenWidth, options_.screenHeight);
}

void HeadlessRun::RestartAfterGameOver(engine::Scene& scene) {
    // As a player would: a second on the game-over panel, then the restart button. The panel
    // shows only while the character is dead, so the scene is searched only then.
    if (!ControllerState::iDie) {
        gameOverFrames_ = 0;
        return;
    }
    const GameControll* control = scene.FindObjectOfType<GameControll>();
    if (!control || !control->GameOverPanel || !control->GameOverPanel->activeInHierarchy()) {
        gameOverFrames_ = 0;
        return;
    }
    if (++gameOverFrames_ < options_.fps) return;
    gameOverFrames_ = 0;
    if (engine::UiSystem::PressByName(scene, "isRestart")) {
        ++restarts_;
        services_->recorder.OnCall(replay::Call::Slot::BeforePointer, "isRestart");
    }
}

void HeadlessRun::StepFrame() {
    if (!services_ || !services_->scenes.activeScene()) return;
    const float seconds = 1.0f / static_cast<float>(options_.fps);
    services_->loop.Step(seconds);
    ++frames_;
    if (services_->bot) services_->recorder.SetSwipes(services_->bot->swipes());
    services_->recorder.OnFrameEnd(seconds, services_->scenes.activeScene());
    sampler_.Sample();
    if (observer_) {
        if (engine::Scene* active = services_->scenes.activeScene()) observer_(frames_, *active);
    }
}

RunReport HeadlessRun::Run() {
    const std::int64_t total = options_.FrameCount();
    while (frames_ < total && !engine::Application::quitRequested()) StepFrame();
    if (services_) {
        std::string error;
        if (!services_->recorder.Save(error)) engine::Log::Error(error);
    }
    return Report();
}

const engine::UiPressScript::Press* HeadlessRun::waitingPress() const {
    if (!services_) return nullptr;
    const engine::UiPressScript::Press* p = services_->presses.next();
    return p && p->waits && p->frame <= frames_ ? p : nullptr;
}

const replay::Recording* HeadlessRun::recording() const {
    return services_ ? &services_->recorder.recording() : nullptr;
}

const AutoplayBot* HeadlessRun::bot() const {
    return services_ ? services_->bot.get() : nullptr;
}

int HeadlessRun::lastPhysicsSteps() const {
    return services_ ? services_->loop.lastPhysicsSteps() : 0;
}

engine::Scene* HeadlessRun::scene() const { return services_ ? services_->scenes.activeScene() : nullptr; }

RunReport HeadlessRun::Report() const {
    RunReport r;
    r.scene = options_.scene;
    r.seed = options_.seed;
    r.fps = options_.fps;
    r.autoplay = options_.autoplay;
    r.frames = frames_;
    sampler_.Fill(r, scene());
    r.pickups = pickups_;
    r.restarts = restarts_;
    if (services_ && services_->saved && services_->saved->store()) {
        // The saved totals as they are on disk, read afresh: a change the game could not save
        // (a locked or full store) must not show as saved.
        engine::SqliteSettingsStore onDisk(services_->saved->dir(),
                                           engine::SqliteSettingsStore::Mode::ReadOnly);
        engine::SettingsStoreScope scope(onDisk);
        FillSavedTotals(r);
    }
    if (services_ && services_->bot) r.swipes = services_->bot->swipes();
    return r;
}

int RunHeadless(const Options& options, const HeadlessRun::SceneRegistrar& registrar, std::ostream& out,
                std::ostream& err,
                const HeadlessRun::FrameObserver& observer) {
    HeadlessRun run(options, registrar);
    // The report's samples: the state hash every kStateHashFrames frames and, in a soak, the
    // resident memory every minute of game time; then whatever the caller watches.
    std::vector<std::string> hashes;
    std::vector<std::int64_t> rss;
    const std::int64_t minute = static_cast<std::int64_t>(options.fps) * 60;
    run.SetFrameObserver([&](std::int64_t frame, engine::Scene& scene) {
        if (frame % kStateHashFrames == 0) hashes.push_back(StateHash::Hex(StateHash::OfRun(scene)));
        if (options.soak && frame % minute == 0) {
            if (const auto m = ResidentMemory::ReadSelf()) rss.push_back(m->rssKb);
        }
        if (observer) observer(frame, scene);
    });
    const HeadlessRun::OpenResult opened = run.Open();
    if (!opened.ok()) {
        err << "blockrun: " << opened.error << '\n';
        return opened.status;
    }
    RunReport report = run.Run();
    report.stateHashes = std::move(hashes);
    if (options.soak) {
        report.rssKb = std::move(rss);
        if (const auto m = ResidentMemory::ReadSelf()) report.peakRssKb = m->peakKb;
    }
    out << "scene " << report.scene << ", seed " << report.seed << ": " << report.frames << " frames, "
        << std::fixed << std::setprecision(2) << report.seconds << " s, distance " << report.distance << ", coins "
        << report.coinsRun << ", deaths " << report.deaths << ", revives " << report.revives;
    if (options.soak) out << ", restarts " << report.restarts;
    if (!report.endScene.empty() && report.endScene != report.scene)
        out << ", ended in scene " << report.endScene;
    out << (report.gameOver ? ", game over" : report.dead ? ", dead" : ", running") << '\n';
    if (run.missedPresses() > 0)
        err << "blockrun: " << run.missedPresses() << " --press found no pressable button when due\n";
    if (const auto* p = run.waitingPress())
        err << "blockrun: --press " << p->operation << "@" << p->frame
            << "+ was still waiting for its button at the end\n";
    if (options.reportFile) {
        // The summary first: a report sent to /dev/stdout comes after it, not in front of it.
        out.flush();
        std::string error;
        if (!report.Write(*options.reportFile, error)) {
            err << "blockrun: " << error << '\n';
            return 1;
        }
    }
    return 0;
}

} // namespace app
