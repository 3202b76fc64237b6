// The game without the pieces a desktop may lack: no host activity, no rewarded video ready, no
// audio device and no display. Each is said in the log or on the terminal, the buttons that need
// it change nothing, and a menu visit and a run still play. Scene data that breaks a requirement
// stops the program with a message that names the object.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/HeadlessRun.h"
#include "app/Options.h"
#include "flow/AudiosManager.h"
#include "flow/GameControll.h"
#include "meta/CoinTotal.h"
#include "platform/Audio.h"
#include "platform/HostActivity.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/SceneManager.h"
#include "platform/ServiceScope.h"
#include "platform/UiSystem.h"
#include "platform/sdl/MixerAudio.h"
#include "runner/Controller.h"
#include "scenes/MainScene.h"
#include "scenes/MenuScene.h"
#include "scenes/Scenes.h"
#include "support/GameFixture.h"
#include "support/Spawn.h"
#include "world/Generation.h"

namespace {

namespace fs = std::filesystem;

/// A fresh temporary directory, removed with the object.
class TempDir {
public:
    explicit TempDir(const std::string& tag) {
        static std::atomic<int> serial{0};
        path_ = fs::temp_directory_path() / ("blockrun-missing-" + tag + "-" + std::to_string(::getpid()) +
                                             "-" + std::to_string(serial++));
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TempDir() { fs::remove_all(path_); }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

int CountContaining(const engine::LogCapture& log, const std::string& part) {
    int n = 0;
    for (const auto& l : log.lines())
        n += Contains(l.text, part) ? 1 : 0;
    return n;
}

std::string Joined(const engine::LogCapture& log) {
    std::string all;
    for (const auto& l : log.lines())
        all += (l.level == engine::LogLevel::Error ? "E " : "I ") + l.text + "\n";
    return all;
}

// ---------------------------------------------------------------------------------------------
// No host activity and no rewarded video: a headless menu visit and a run, in process.

class HeadlessVisit {
public:
    HeadlessVisit(const fs::path& dataDir, const std::string& video) {
        options_.headless = true;
        options_.scene = "menu";
        options_.frames = 1'000'000; // stepped by hand
        options_.dataDir = dataDir;
        options_.video = video;
        options_.now = "2026-12-22T10:00:00"; // the daily gift is paid on a known day, not mid-test
        run_ = std::make_unique<app::HeadlessRun>(options_, scenes::RegisterScenes);
        const auto opened = run_->Open();
        EXPECT_TRUE(opened.ok()) << opened.error;
        opened_ = opened.ok();
    }
    /// Whether the run opened; nothing else may be used otherwise.
    bool opened() const { return opened_; }
    engine::Scene& scene() const { return *run_->scene(); }
    void Step(int frames) {
        for (int i = 0; i < frames; ++i)
            run_->StepFrame();
    }
    bool Press(const std::string& operation) { return engine::UiSystem::PressByName(scene(), operation); }
    /// Steps until `done` or `frames` frames have passed.
    bool StepUntil(const std::function<bool()>& done, int frames) {
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            run_->StepFrame();
        }
        return done();
    }

private:
    app::Options options_;
    std::unique_ptr<app::HeadlessRun> run_;
    bool opened_ = false;
};

class MissingPiecesTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(engine::HostActivity::Current(), nullptr); }
    TempDir dir_{"visit"};
    engine::LogCapture log_;
};

TEST_F(MissingPiecesTest, WithoutAHostTheAdvertButtonsOnlyLogAndTheMenuAndTheRunGoOn) {
    HeadlessVisit visit(dir_.path() / "data", "ready");
    ASSERT_TRUE(visit.opened());
    visit.Step(5);
    ASSERT_EQ(visit.scene().name(), "menu");
    EXPECT_EQ(CountContaining(log_, "no host activity: adverts and host pages are skipped; the game goes on"),
              1)
        << Joined(log_);
    const std::int32_t coins = CoinTotal::Get();

    // Each button of the menu that asks the host for something; without a host the press writes
    // its log line, shows nothing, pays nothing, and the menu goes on.
    struct Case {
        const char* press;
        const char* line;
    };
    const Case cases[] = {
        {"GetCoins", "ADShowAward:coins"},
        {"ShowMore", "ADShowMoreExciting"},
        {"ShowYS", "YinSiZhengCe"},
        {"isMenuOn", "ADShowNative"}, // the character shop opens
        {"rRow", "ADShowPop"},
        {"lRow", "ADShowPop"},
        {"isMenuOff", "ADShowTable"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.press);
        const int before = log_.Count(c.line);
        ASSERT_TRUE(visit.Press(c.press));
        visit.Step(240); // longer than the host's own answer would take
        EXPECT_EQ(log_.Count(c.line), before + 1) << Joined(log_);
        EXPECT_EQ(CoinTotal::Get(), coins);
        EXPECT_EQ(visit.scene().name(), "menu");
    }
    EXPECT_EQ(log_.CountLevel(engine::LogLevel::Error), 0) << Joined(log_);

    // The run: without input the runner dies at the first obstacle; the revive-by-advert button
    // asks a host that is not there, so no revive comes and the game-over panel follows.
    ASSERT_TRUE(visit.Press("Play"));
    ASSERT_TRUE(visit.StepUntil([&] { return visit.scene().name() == "main"; }, 600));
    ASSERT_TRUE(visit.StepUntil([] { return Controller::iDie; }, 60 * 60));
    ASSERT_TRUE(visit.StepUntil([&] { return visit.Press("Fuhuo"); }, 60));
    EXPECT_EQ(log_.Count("ADShowAward:fuhuo"), 1);
    GameControll* control = visit.scene().FindObjectOfType<GameControll>();
    ASSERT_NE(control, nullptr);
    ASSERT_TRUE(visit.StepUntil([&] { return control->GameOverPanel->activeInHierarchy(); }, 60 * 10));
    EXPECT_TRUE(Controller::iDie);

    // A restart plays again.
    ASSERT_TRUE(visit.Press("isRestart"));
    ASSERT_TRUE(visit.StepUntil([] { return !Controller::iDie; }, 600));
    visit.Step(30);
    EXPECT_FALSE(Controller::iDie);
    EXPECT_EQ(log_.CountLevel(engine::LogLevel::Error), 0) << Joined(log_);
}

TEST_F(MissingPiecesTest, WithNoVideoReadyTheFreeCoinsButtonShowsNothingAndTheLogSaysWhy) {
    HeadlessVisit visit(dir_.path() / "data", "not-ready");
    ASSERT_TRUE(visit.opened());
    visit.Step(5);
    EXPECT_EQ(CountContaining(log_, "rewarded video: no video service is ready"), 1) << Joined(log_);
    EXPECT_EQ(CountContaining(log_, "rewarded videos are not shown and the game goes on"), 1) << Joined(log_);
    const std::int32_t coins = CoinTotal::Get();
    for (int press = 0; press < 3; ++press) {
        ASSERT_TRUE(visit.Press("RewardVideo"));
        visit.Step(400); // longer than a whole video
        EXPECT_EQ(visit.scene().FindByName("RewardedVideoOverlay"), nullptr);
    }
    EXPECT_EQ(CoinTotal::Get(), coins);
    EXPECT_EQ(log_.CountLevel(engine::LogLevel::Error), 0) << Joined(log_);
    // Said once only: the service was started once.
    EXPECT_EQ(CountContaining(log_, "rewarded video:"), 1);
    ASSERT_TRUE(visit.Press("Play"));
    EXPECT_TRUE(visit.StepUntil([&] { return visit.scene().name() == "main"; }, 600));
}

// ---------------------------------------------------------------------------------------------
// No audio device: SDL is pointed at an audio driver that does not exist.

class NoAudioDeviceTest : public testing_support::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        const char* old = std::getenv("SDL_AUDIODRIVER");
        if (old) saved_ = old;
        setenv("SDL_AUDIODRIVER", "no-such-audio-driver", 1);
    }
    void TearDown() override {
        if (saved_)
            setenv("SDL_AUDIODRIVER", saved_->c_str(), 1);
        else
            unsetenv("SDL_AUDIODRIVER");
        GameFixture::TearDown();
    }
    std::optional<std::string> saved_;
};

TEST_F(NoAudioDeviceTest, TheMixerFallsBackToSilenceSaysSoAndTheMenuPlaysItsSounds) {
    log.Clear(); // the fixture's capture
    engine::sdl::MixerAudio mixer;
    std::string error;
    ASSERT_TRUE(mixer.Open(&error)) << error;
    EXPECT_EQ(mixer.driver(), "dummy");
    ASSERT_EQ(log.lines().size(), 1u) << Joined(log);
    const std::string& said = log.lines()[0].text;
    EXPECT_TRUE(Contains(said, "the default driver did not open")) << said;
    EXPECT_TRUE(Contains(said, "no-such-audio-driver")) << said; // SDL's reason names the driver
    EXPECT_TRUE(Contains(said, "no sound will be heard")) << said;

    // The menu's music and a button's sound go through the silent device without a fault.
    const engine::ServiceScope<engine::AudioBackend> mixerScope(mixer);
    scenes::RegisterScenes(scenes);
    scenes.LoadNow(scenes::kMenuSceneIndex);
    Step(5);
    auto* sound = scenes.activeScene()->FindObjectOfType<AudiosManager>();
    ASSERT_NE(sound, nullptr);
    ASSERT_NE(sound->sourcebg, nullptr);
    EXPECT_TRUE(sound->sourcebg->isPlaying());
    AudiosManager::Play("Push");
    Step(5);
    EXPECT_GE(mixer.cachedClips(), 2u);
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 0) << Joined(log);
    // A sound asked for by a name the scene has none for is said once, naming the object.
    AudiosManager::Play("NoSuchSound");
    AudiosManager::Play("NoSuchSound");
    Step(2);
    EXPECT_EQ(log.Count("AudiosManager on \"Sound\": no sound named \"NoSuchSound\""), 1) << Joined(log);
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 1) << Joined(log);
    scenes.UnloadAll();
}

// ---------------------------------------------------------------------------------------------
// The program itself, spawned with an environment of our choosing.

using testing_support::Spawn;
using testing_support::Spawned;

/// The sanitizers' own settings, passed on so a sanitizer build of the program reads them too.
/// `throughX11`: the program talks to an X server, and the system libraries on that path (D-Bus,
/// and the X libraries SDL loads and unloads again, so their frames cannot be named) leave memory
/// behind at exit; the leak check is off for such a child. Our own window code is leak-checked
/// in process by the SDL backend tests.
std::vector<std::string> SanitizerEnvironment(bool throughX11 = false) {
    std::vector<std::string> env;
    for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"}) {
        std::string value = std::getenv(name) ? std::getenv(name) : "";
        if (throughX11 && std::string_view(name) == "ASAN_OPTIONS")
            value += value.empty() ? "detect_leaks=0" : ":detect_leaks=0";
        if (!value.empty()) env.push_back(std::string(name) + "=" + value);
    }
    return env;
}

TEST(ProgramWithoutDisplay, SaysSoInOneLineAndRunsTheHeadlessDemo) {
    struct Case {
        const char* what;
        std::vector<std::string> env; // besides HOME and the sanitizers' settings
        const char* why;              // what the line gives as the reason
        bool throughX11 = false;
    };
    const Case cases[] = {
        // No DISPLAY, no WAYLAND_DISPLAY and no SDL_VIDEODRIVER: nothing to open a window on.
        {"nothing set", {}, "no display"},
        {"an X display with no server", {"DISPLAY=:8317"}, "no display", true},
        {"a video driver SDL does not have",
         {"SDL_VIDEODRIVER=no-such-video-driver"},
         "no-such-video-driver"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir("nodisplay");
        std::vector<std::string> env = SanitizerEnvironment(c.throughX11);
        env.push_back("HOME=" + dir.path().string());
        env.insert(env.end(), c.env.begin(), c.env.end());
        const Spawned r = Spawn({BLOCKRUN_EXE}, env, dir.path());
        ASSERT_EQ(r.exitCode, 0) << r.out << r.err;

        const std::vector<std::string> lines = Lines(r.out);
        ASSERT_EQ(lines.size(), 2u) << r.out; // the notice, then the demo's summary
        EXPECT_TRUE(lines[0].starts_with("blockrun: no window (")) << lines[0];
        EXPECT_TRUE(Contains(lines[0], "running the headless demo instead")) << lines[0];
        EXPECT_TRUE(Contains(lines[0], app::kDemoReportFile)) << lines[0];
#ifdef BLOCKRUN_HAS_WINDOW
        EXPECT_TRUE(Contains(lines[0], c.why)) << lines[0];
#endif
        EXPECT_TRUE(lines[1].starts_with("scene main, seed ")) << lines[1];

        const fs::path report = dir.path() / app::kDemoReportFile;
        ASSERT_TRUE(fs::exists(report));
        const nlohmann::json j = nlohmann::json::parse(ReadFile(report));
        EXPECT_EQ(j.at("scene"), "main");
        EXPECT_EQ(j.at("autoplay"), true);
        EXPECT_EQ(j.at("frames"), static_cast<std::int64_t>(app::kDefaultRunSeconds * 60));
        EXPECT_GT(j.at("distance").get<double>(), 0.0);
#ifdef BLOCKRUN_HAS_WINDOW
        // Drawn offscreen, which needs no display.
        EXPECT_TRUE(Contains(lines[0], app::kDemoScreenshotFile)) << lines[0];
        EXPECT_GT(fs::file_size(dir.path() / app::kDemoScreenshotFile), 1000u);
#endif
        // The demo kept its progress in the data directory under $HOME.
        EXPECT_TRUE(fs::exists(dir.path() / ".local/share/blockrun")) << r.err;
    }
}

#ifdef BLOCKRUN_HAS_WINDOW
TEST(ProgramWithoutAudioDevice, PlaysInAWindowOnSilenceAndSaysSo) {
    // A real window needs a display: a virtual X server of its own.
    const char* xvfbRun = "/usr/bin/xvfb-run";
    if (::access(xvfbRun, X_OK) != 0)
        GTEST_SKIP() << "no " << xvfbRun << " (scripts/install-deps.sh installs xvfb)";
    TempDir dir("noaudio");
    std::vector<std::string> env = SanitizerEnvironment(true);
    env.push_back("HOME=" + dir.path().string());
    env.push_back("PATH=/usr/bin:/bin");
    env.push_back("SDL_VIDEODRIVER=x11");
    env.push_back("SDL_AUDIODRIVER=no-such-audio-driver");
    const Spawned r = Spawn({xvfbRun, "-a", "-s", "-screen 0 540x960x24", BLOCKRUN_EXE, "--frames", "90",
                             "--autoplay", "--press", "Play@30"},
                            env, dir.path());
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_TRUE(Contains(r.err, "audio: the default driver did not open")) << r.err;
    EXPECT_TRUE(Contains(r.err, "no-such-audio-driver")) << r.err;
    EXPECT_TRUE(Contains(r.err, "using the dummy driver, no sound will be heard")) << r.err;
    EXPECT_FALSE(Contains(r.out, "headless demo")) << r.out; // it did play in the window
    EXPECT_FALSE(Contains(r.err, "blockrun:")) << r.err;     // and nothing failed
}
#endif

// ---------------------------------------------------------------------------------------------
// Scene data that breaks a requirement stops the program with a message naming the object.

struct Breakage {
    const char* what;
    std::function<void(engine::Scene&)> breakIt;
    const char* named;   // the object the message must name
    const char* problem; // and what is wrong with it
};

/// The game's scenes, with `breakage` applied to scene "main" just before its checks run.
app::HeadlessRun::SceneRegistrar BrokenMain(std::function<void(engine::Scene&)> breakage) {
    return [breakage](engine::SceneManager& manager) {
        manager.Register(scenes::kMenuSceneIndex, "menu",
                         engine::SceneManager::StepsFactory(scenes::MenuSceneSteps));
        manager.Register(scenes::kMainSceneIndex, "main", engine::SceneManager::StepsFactory([breakage] {
                             auto steps = scenes::MainSceneSteps();
                             steps.insert(steps.end() - 1, breakage);
                             return steps;
                         }));
    };
}

const std::vector<Breakage>& Breakages() {
    static const std::vector<Breakage> cases = {
        {"an empty template array",
         [](engine::Scene& s) { s.FindObjectOfType<Generation>()->obstraclePrefs.clear(); }, "Track",
         "obstraclePrefs holds no template"},
        {"a missing named child",
         [](engine::Scene& s) {
             s.FindWithTag("Player")->transform().Find("ShadowPlane")->gameObject().SetName("Blob");
         },
         "Runner", "ShadowPlane"},
        {"an unknown sound name",
         [](engine::Scene& s) {
             for (auto& entry : s.FindObjectOfType<AudiosManager>()->musicClips) {
                 if (entry.soundName == "Coin") entry.soundName = "Coins";
             }
         },
         "\"Sound\"", "no sound named \"Coin\""},
    };
    return cases;
}

TEST_F(MissingPiecesTest, BrokenSceneDataStopsTheRunNamingTheObject) {
    for (const Breakage& c : Breakages()) {
        SCOPED_TRACE(c.what);
        app::Options o;
        o.headless = true;
        o.scene = "main";
        o.frames = 10;
        o.dataDir = dir_.path() / "data";
        o.reportFile = dir_.path() / "report.json";
        std::ostringstream out, err;
        EXPECT_EQ(app::RunHeadless(o, BrokenMain(c.breakIt), out, err), 1);
        EXPECT_TRUE(Contains(err.str(), "scene \"main\" could not be built")) << err.str();
        EXPECT_TRUE(Contains(err.str(), c.named)) << err.str();
        EXPECT_TRUE(Contains(err.str(), c.problem)) << err.str();
        EXPECT_EQ(out.str(), "");
        EXPECT_FALSE(fs::exists(*o.reportFile));
    }
}

TEST_F(MissingPiecesTest, BrokenRunSceneLoadedFromTheMenuStopsTheRunNamingTheObject) {
    // The run scene is built a step per frame while the menu shows; the fault surfaces then.
    const Breakage& c = Breakages()[0];
    app::Options o;
    o.headless = true;
    o.scene = "menu";
    o.frames = 600;
    o.dataDir = dir_.path() / "data";
    o.presses.push_back({"Play", 10});
    std::ostringstream out, err;
    int status = -1;
    std::string thrown;
    try {
        status = app::RunHeadless(o, BrokenMain(c.breakIt), out, err);
    } catch (const std::exception& e) {
        thrown = e.what(); // the program's main reports what escapes a run
    }
    const std::string said = err.str() + thrown;
    EXPECT_NE(status, 0);
    EXPECT_TRUE(Contains(said, c.named)) << said;
    EXPECT_TRUE(Contains(said, c.problem)) << said;
}

} // namespace
