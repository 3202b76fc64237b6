// Long on purpose: the walk is one scenario, step after step, with the X server and the window
// helpers it needs beside it.
// The program in a real window on a virtual X server, played as a player plays it: pointer clicks
// at the buttons' places on the screen and key presses, sent through the X server (xdotool).
// The walk goes through every menu panel, a run with pause, continue and restart, back to the
// menu, a death with the revive offer, a game over, another run, and ends with the quit panel's
// button. Each step is confirmed by what the program says in its log, by its saved data, or by
// what the window shows (captured with xwd). Set BLOCKRUN_WALK_SHOTS=DIR to keep the captures.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/UiButton.h"
#include "platform/UiCanvas.h"
#include "platform/UiRect.h"
#include "platform/UiSystem.h"
#include "scenes/MainScene.h"
#include "scenes/MenuScene.h"
#include "scenes/Scenes.h"
#include "support/GameFixture.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int kWindowWidth = 540;
constexpr int kWindowHeight = 960;
const char* const kXvfb = "/usr/bin/Xvfb";
const char* const kXdotool = "/usr/bin/xdotool";
const char* const kXwd = "/usr/bin/xwd";

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

int CountLines(const std::string& text, const std::string& line) {
    int n = 0;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        n += l == line ? 1 : 0;
    return n;
}

/// The sanitizers' settings for a child that talks to an X server: the X and D-Bus libraries
/// leave memory behind at exit that cannot be named, so the leak check is off for it.
std::vector<std::string> ChildEnvironment(const std::string& display, const fs::path& home) {
    std::vector<std::string> env = {"DISPLAY=" + display, "HOME=" + home.string(), "PATH=/usr/bin:/bin",
                                    "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy"};
    for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"}) {
        std::string value = std::getenv(name) ? std::getenv(name) : "";
        if (std::string(name) == "ASAN_OPTIONS")
            value += value.empty() ? "detect_leaks=0" : ":detect_leaks=0";
        if (!value.empty()) env.push_back(std::string(name) + "=" + value);
    }
    return env;
}

/// A child process: `argv` (a full path first) with exactly `env`, its output in files.
class Child {
public:
    Child(std::vector<std::string> argv, const std::vector<std::string>& env, const fs::path& out,
          const fs::path& err, int keepFd = -1) {
        std::vector<char*> cargv, cenv;
        for (auto& a : argv)
            cargv.push_back(a.data());
        cargv.push_back(nullptr);
        std::vector<std::string> envCopy = env;
        for (auto& e : envCopy)
            cenv.push_back(e.data());
        cenv.push_back(nullptr);
        pid_ = ::fork();
        if (pid_ == 0) {
            // Only async-signal-safe calls between fork and exec.
            const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (o < 0 || e < 0) ::_exit(126);
            ::dup2(o, 1);
            ::dup2(e, 2);
            for (int fd = 3; fd < 256; ++fd)
                if (fd != keepFd) ::close(fd);
            ::execve(cargv[0], cargv.data(), cenv.data());
            ::_exit(127);
        }
    }
    ~Child() { Kill(); }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool started() const { return pid_ > 0; }
    /// The exit code once it has exited by itself within `limit`; nullopt if it is still running.
    std::optional<int> Wait(Clock::duration limit) {
        const Clock::time_point deadline = Clock::now() + limit;
        while (pid_ > 0) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            if (Clock::now() >= deadline) return std::nullopt;
            std::this_thread::sleep_for(10ms);
        }
        return std::nullopt;
    }
    void Kill() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
};

/// A window capture read from xwd's file: 8-bit red, green and blue per pixel, top row first.
struct Capture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;

    bool ok() const { return width > 0 && height > 0; }
    const std::uint8_t* At(int x, int y) const { return &rgb[3 * (static_cast<std::size_t>(y) * width + x)]; }

    /// Mean difference of the colour channels of two captures of the same size, 0 to 255.
    static double Difference(const Capture& a, const Capture& b) {
        if (a.rgb.size() != b.rgb.size() || a.rgb.empty()) return 255.0;
        double total = 0.0;
        for (std::size_t i = 0; i < a.rgb.size(); ++i)
            total += std::abs(int(a.rgb[i]) - int(b.rgb[i]));
        return total / static_cast<double>(a.rgb.size());
    }

    /// An XWD file of 32 bits per pixel in ZPixmap format (what xwd writes for a 24-bit screen).
    static Capture FromXwd(const std::string& data) {
        Capture c;
        auto field = [&](std::size_t i) -> std::uint32_t {
            const auto* p = reinterpret_cast<const unsigned char*>(data.data()) + 4 * i;
            return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
        };
        if (data.size() < 100) return c;
        const std::uint32_t headerSize = field(0), format = field(2), width = field(4), height = field(5);
        const std::uint32_t byteOrder = field(7), bitsPerPixel = field(11), bytesPerLine = field(12);
        const std::uint32_t redMask = field(14), greenMask = field(15), blueMask = field(16);
        const std::uint32_t colours = field(19);
        const std::size_t start = headerSize + 12u * colours;
        if (format != 2 || bitsPerPixel != 32 || data.size() < start + std::size_t(bytesPerLine) * height)
            return c;
        auto channel = [](std::uint32_t pixel, std::uint32_t mask) {
            if (!mask) return std::uint8_t{0};
            int shift = 0;
            while (!((mask >> shift) & 1u))
                ++shift;
            return static_cast<std::uint8_t>((pixel & mask) >> shift);
        };
        c.width = static_cast<int>(width);
        c.height = static_cast<int>(height);
        c.rgb.resize(3u * width * height);
        for (std::uint32_t y = 0; y < height; ++y) {
            for (std::uint32_t x = 0; x < width; ++x) {
                const auto* p =
                    reinterpret_cast<const unsigned char*>(data.data()) + start + y * bytesPerLine + 4 * x;
                const std::uint32_t pixel = byteOrder == 0
                                                ? std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 |
                                                      std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24
                                                : std::uint32_t(p[3]) | std::uint32_t(p[2]) << 8 |
                                                      std::uint32_t(p[1]) << 16 | std::uint32_t(p[0]) << 24;
                std::uint8_t* out = &c.rgb[3u * (std::size_t(y) * width + x)];
                out[0] = channel(pixel, redMask);
                out[1] = channel(pixel, greenMask);
                out[2] = channel(pixel, blueMask);
            }
        }
        return c;
    }
};

/// Where the buttons are in the window, from the scenes' own layout: "Panel/operation" to the
/// button's centre in window coordinates (pixels, y downwards, as X has them).
using Layout = std::map<std::string, glm::ivec2>;

engine::GameObject* FindBelow(engine::GameObject& root, const std::string& name) {
    if (root.name() == name) return &root;
    for (engine::Transform* child : root.transform().children()) {
        if (engine::GameObject* found = FindBelow(child->gameObject(), name)) return found;
    }
    return nullptr;
}

class LayoutReader : public testing_support::GameFixture {
public:
    void TestBody() override {}
    Layout Read() {
        Layout layout;
        scenes::RegisterScenes(scenes);
        const engine::UiCanvasSpace space = engine::UiSystem::CanvasSpace(kWindowWidth, kWindowHeight);
        auto take = [&](engine::Scene& scene) {
            const engine::UiCanvas* canvas = scene.FindObjectOfType<engine::UiCanvas>();
            ASSERT_NE(canvas, nullptr) << scene.name();
            for (const char* panel :
                 {"MainPanel", "StoreWindow", "CharacterStore", "AchivementPanel", "QuitPanel",
                  "MainMenuPanel", "PausePanel", "SaveLifePanel", "GameOverPanel"}) {
                // Most panels are hidden at first, so they are looked for among all widgets.
                engine::GameObject* p = FindBelow(canvas->gameObject(), panel);
                if (!p) continue;
                std::vector<engine::UiButton*> buttons;
                p->GetComponentsInChildren(buttons);
                for (engine::UiButton* b : buttons) {
                    const engine::UiRect* rect = b->gameObject().GetComponent<engine::UiRect>();
                    if (!rect) continue;
                    const glm::vec2 centre = space.ReferenceToScreen(rect->ComputeRect(space.size).center());
                    layout.emplace(std::string(panel) + "/" + b->operation,
                                   glm::ivec2(std::lround(centre.x), std::lround(kWindowHeight - centre.y)));
                }
            }
        };
        scenes.LoadNow(scenes::kMenuSceneIndex);
        take(*scenes.activeScene());
        scenes.LoadNow(scenes::kMainSceneIndex);
        take(*scenes.activeScene());
        scenes.UnloadAll();
        return layout;
    }
};

class WindowWalkTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* tool : {kXvfb, kXdotool, kXwd}) {
            if (::access(tool, X_OK) != 0)
                GTEST_SKIP() << "no " << tool
                             << ": the window walk needs a virtual X server (xvfb), xdotool and xwd "
                                "(x11-apps); scripts/install-deps.sh installs them";
        }
        dir_ = fs::temp_directory_path() / ("blockrun-walk-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "data");
        if (const char* keep = std::getenv("BLOCKRUN_WALK_SHOTS")) {
            shots_ = keep;
            fs::create_directories(shots_);
        } else {
            shots_ = dir_ / "shots";
            fs::create_directories(shots_);
        }
        layout_ = LayoutReader().Read();
        StartXServer();
    }
    void TearDown() override {
        game_.reset();
        xserver_.reset();
        if (!dir_.empty()) fs::remove_all(dir_);
    }

    void StartXServer() {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        // -displayfd: the server picks a free display and writes its number once it takes clients.
        xserver_ = std::make_unique<Child>(
            std::vector<std::string>{kXvfb, "-displayfd", std::to_string(fds[1]), "-screen", "0",
                                     "1080x1920x24", "-nolisten", "tcp"},
            std::vector<std::string>{"PATH=/usr/bin:/bin"}, dir_ / "xvfb.out", dir_ / "xvfb.err", fds[1]);
        ::close(fds[1]);
        std::string number;
        char ch = 0;
        while (::read(fds[0], &ch, 1) == 1 && ch != '\n')
            number += ch;
        ::close(fds[0]);
        ASSERT_FALSE(number.empty()) << "Xvfb did not start: " << ReadFile(dir_ / "xvfb.err");
        display_ = ":" + number;
    }

    /// Runs a helper program to its end; its standard output, or nullopt when it failed.
    std::optional<std::string> Run(std::vector<std::string> argv) {
        Child c(std::move(argv), ChildEnvironment(display_, dir_), dir_ / "tool.out", dir_ / "tool.err");
        const std::optional<int> code = c.Wait(20s);
        if (code != 0) return std::nullopt;
        return ReadFile(dir_ / "tool.out");
    }
    void Prefs(const std::vector<std::string>& args) {
        std::vector<std::string> argv = {BLOCKRUN_EXE, "prefs"};
        argv.insert(argv.end(), args.begin(), args.end());
        argv.insert(argv.end(), {"--data-dir", (dir_ / "data").string()});
        ASSERT_TRUE(Run(argv)) << ReadFile(dir_ / "tool.err");
    }
    std::string PrefsGet(const std::string& key) {
        const auto out = Run({BLOCKRUN_EXE, "prefs", "get", key, "--data-dir", (dir_ / "data").string()});
        return out ? *out : "(failed: " + ReadFile(dir_ / "tool.err") + ")";
    }

    std::string Log() const { return ReadFile(dir_ / "game.err"); }
    /// Waits until the game's log holds the line `line` at least `count` times.
    bool WaitForLine(const std::string& line, int count, Clock::duration limit = 20s) {
        const Clock::time_point deadline = Clock::now() + limit;
        for (;;) {
            if (CountLines(Log(), line) >= count) return true;
            if (Clock::now() >= deadline || game_->Wait(0s)) return false;
            std::this_thread::sleep_for(20ms);
        }
    }
    std::string LayoutNames() const {
        std::string all;
        for (const auto& [name, at] : layout_)
            all += " " + name;
        return all;
    }
    /// A click as a finger taps: down and up at the same place, a few frames apart.
    void Click(const std::string& button) {
        ASSERT_TRUE(layout_.count(button)) << "no button " << button << " in the layout of " << LayoutNames();
        const glm::ivec2 at = layout_.at(button);
        ASSERT_TRUE(
            Run({kXdotool, "mousemove", "--window", window_, std::to_string(at.x), std::to_string(at.y),
                 "sleep", "0.05", "mousedown", "1", "sleep", "0.05", "mouseup", "1"}))
            << ReadFile(dir_ / "tool.err");
    }
    /// A key held for `seconds`, as a player presses it.
    void Key(const std::string& key, double seconds = 0.1) {
        ASSERT_TRUE(Run({kXdotool, "keydown", key, "sleep", std::to_string(seconds), "keyup", key}))
            << ReadFile(dir_ / "tool.err");
    }
    /// The window as shown now, kept as `name`.xwd among the captures (empty name: not kept).
    Capture Shot(const std::string& name) {
        const fs::path file =
            name.empty() ? dir_ / "probe.xwd" : shots_ / (std::to_string(++shotCount_) + "-" + name + ".xwd");
        if (!Run({kXwd, "-silent", "-id", window_, "-out", file.string()})) return {};
        return Capture::FromXwd(ReadFile(file));
    }
    /// Waits until the window shows at `button`'s place a colour near `rgb`.
    bool WaitForColour(const std::string& button, glm::ivec2 offset, glm::ivec3 rgb, Clock::duration limit) {
        const Clock::time_point deadline = Clock::now() + limit;
        const glm::ivec2 at = layout_.at(button) + offset;
        while (Clock::now() < deadline && !game_->Wait(0s)) {
            const Capture c = Shot("");
            if (c.ok() && at.x >= 0 && at.y >= 0 && at.x < c.width && at.y < c.height) {
                const std::uint8_t* p = c.At(at.x, at.y);
                if (std::abs(p[0] - rgb.x) < 24 && std::abs(p[1] - rgb.y) < 24 && std::abs(p[2] - rgb.z) < 24)
                    return true;
            }
            std::this_thread::sleep_for(30ms);
        }
        return false;
    }

    fs::path dir_;
    fs::path shots_;
    int shotCount_ = 0;
    Layout layout_;
    std::unique_ptr<Child> xserver_;
    std::unique_ptr<Child> game_;
    std::string display_;
    std::string window_;
};

// A panel that covers the screen changes most of the picture; the menu's own motion (the
// turning character) changes a small part of it.
constexpr double kPanelChange = 12.0;

TEST_F(WindowWalkTest, MenuPanelsRunsPauseRestartMenuReviveGameOverAndQuitInARealWindow) {
    // One life saved, so that the first death offers the revive.
    ASSERT_NO_FATAL_FAILURE(Prefs({"set-int", "Potatos", "1"}));
    const fs::path timing = dir_ / "timing.json";
    game_ = std::make_unique<Child>(std::vector<std::string>{BLOCKRUN_EXE, "--size", "540x960", "--data-dir",
                                                             (dir_ / "data").string(), "--timing",
                                                             timing.string()},
                                    ChildEnvironment(display_, dir_), dir_ / "game.out", dir_ / "game.err");
    ASSERT_TRUE(game_->started());
    const Clock::time_point start = Clock::now();
    ASSERT_TRUE(WaitForLine("showing scene menu", 1, 60s)) << Log();
    const auto found = Run({kXdotool, "search", "--sync", "--name", "^Blockrun$"});
    ASSERT_TRUE(found) << ReadFile(dir_ / "tool.err");
    window_ = found->substr(0, found->find('\n'));
    std::this_thread::sleep_for(300ms);

    // The menu's panels, each opened and closed again. A panel that stayed open would cover the
    // button the next step presses, so each step also shows that the one before it closed.
    int native = 0, menuShown = 1, mainShown = 0, loaded = 0;
    const Capture menu = Shot("menu");
    ASSERT_TRUE(menu.ok()) << "the window could not be captured";
    ASSERT_NO_FATAL_FAILURE(Click("MainPanel/Shop"));
    std::this_thread::sleep_for(300ms);
    EXPECT_GT(Capture::Difference(menu, Shot("store")), kPanelChange) << "the store did not open";
    ASSERT_NO_FATAL_FAILURE(Click("StoreWindow/StoreOff"));
    std::this_thread::sleep_for(200ms);
    ASSERT_NO_FATAL_FAILURE(Click("MainPanel/isMenuOn"));
    ASSERT_TRUE(WaitForLine("ADShowNative", ++native)) << "the character shop did not open\n" << Log();
    ASSERT_NO_FATAL_FAILURE(Click("CharacterStore/rRow"));
    ASSERT_TRUE(WaitForLine("ADShowPop", 1)) << Log();
    Shot("characters");
    ASSERT_NO_FATAL_FAILURE(Click("CharacterStore/lRow"));
    ASSERT_TRUE(WaitForLine("ADShowPop", 2)) << Log();
    ASSERT_NO_FATAL_FAILURE(Click("CharacterStore/isMenuOff"));
    ASSERT_TRUE(WaitForLine("ADShowTable", 1)) << Log();
    std::this_thread::sleep_for(300ms);
    const Capture menuAgain = Shot("menu-again");
    ASSERT_NO_FATAL_FAILURE(Click("MainPanel/MissionsOn"));
    std::this_thread::sleep_for(300ms);
    EXPECT_GT(Capture::Difference(menuAgain, Shot("missions")), kPanelChange) << "the missions did not open";
    ASSERT_NO_FATAL_FAILURE(Click("AchivementPanel/MissionsOff"));
    std::this_thread::sleep_for(200ms);

    // Play, and steer with the arrow keys.
    ASSERT_NO_FATAL_FAILURE(Click("MainPanel/Play"));
    ASSERT_TRUE(WaitForLine("Loading complete", ++loaded)) << "Play did not load the run\n" << Log();
    ASSERT_TRUE(WaitForLine("showing scene main", ++mainShown)) << Log();
    for (const char* key : {"Left", "Right", "Up"}) {
        ASSERT_NO_FATAL_FAILURE(Key(key));
        std::this_thread::sleep_for(150ms);
    }
    Shot("run");

    // Pause and continue: the pause button is pressable again only once the pause panel is gone.
    ASSERT_NO_FATAL_FAILURE(Click("MainMenuPanel/isPause"));
    ASSERT_TRUE(WaitForLine("ADShowNative", ++native)) << "pause did not pause\n" << Log();
    std::this_thread::sleep_for(150ms); // the log line comes before the frame that shows the panel
    Shot("paused");
    ASSERT_NO_FATAL_FAILURE(Click("PausePanel/isContinue"));
    std::this_thread::sleep_for(300ms);
    ASSERT_NO_FATAL_FAILURE(Click("MainMenuPanel/isPause"));
    ASSERT_TRUE(WaitForLine("ADShowNative", ++native)) << "continue did not go on with the run\n" << Log();
    ASSERT_NO_FATAL_FAILURE(Click("PausePanel/isRestart"));
    ASSERT_TRUE(WaitForLine("showing scene main", ++mainShown)) << "restart did not reload the run\n"
                                                                << Log();
    std::this_thread::sleep_for(300ms);

    // Pause, back to the menu, and play again.
    ASSERT_NO_FATAL_FAILURE(Click("MainMenuPanel/isPause"));
    ASSERT_TRUE(WaitForLine("ADShowNative", ++native)) << Log();
    ASSERT_NO_FATAL_FAILURE(Click("PausePanel/isMainMenu"));
    ASSERT_TRUE(WaitForLine("ADShowNative", ++native)) << Log();
    ASSERT_TRUE(WaitForLine("showing scene menu", ++menuShown)) << "MENU did not show the menu\n" << Log();
    std::this_thread::sleep_for(300ms);
    Shot("menu-from-pause");
    ASSERT_NO_FATAL_FAILURE(Click("MainPanel/Play"));
    ASSERT_TRUE(WaitForLine("Loading complete", ++loaded)) << Log();
    ASSERT_TRUE(WaitForLine("showing scene main", ++mainShown)) << Log();

    // Left alone the runner meets an obstacle: the revive offer comes (one life saved), its
    // round green button shows inside the countdown ring, and SAVE ME spends the life.
    const glm::ivec2 faceSide{-40, 40}; // lower left on the button's face, clear of its caption
    ASSERT_TRUE(WaitForColour("SaveLifePanel/SaveLife", faceSide, {38, 158, 64}, 60s)) << "no revive offer\n"
                                                                                       << Log();
    Shot("revive");
    ASSERT_NO_FATAL_FAILURE(Click("SaveLifePanel/SaveLife"));
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(PrefsGet("Potatos"), "0\n");

    // With no life left the next death ends the run: the game-over sequence asks for its advert.
    ASSERT_TRUE(WaitForLine("ADShowNative", ++native, 60s)) << "no game over\n" << Log();
    std::this_thread::sleep_for(300ms);
    Shot("game-over");
    ASSERT_NO_FATAL_FAILURE(Click("GameOverPanel/isMainMenu"));
    ASSERT_TRUE(WaitForLine("ADShowNative", ++native)) << Log();
    ASSERT_TRUE(WaitForLine("showing scene menu", ++menuShown)) << "MENU did not show the menu\n" << Log();
    std::this_thread::sleep_for(300ms);

    // Another run, left by the pause panel's MENU; then the back key opens the quit panel and
    // its QUIT button closes the program.
    ASSERT_NO_FATAL_FAILURE(Click("MainPanel/Play"));
    ASSERT_TRUE(WaitForLine("Loading complete", ++loaded)) << Log();
    ASSERT_TRUE(WaitForLine("showing scene main", ++mainShown)) << Log();
    ASSERT_NO_FATAL_FAILURE(Click("MainMenuPanel/isPause"));
    ASSERT_TRUE(WaitForLine("ADShowNative", ++native)) << Log();
    ASSERT_NO_FATAL_FAILURE(Click("PausePanel/isMainMenu"));
    ASSERT_TRUE(WaitForLine("showing scene menu", ++menuShown)) << Log();
    std::this_thread::sleep_for(300ms);
    ASSERT_NO_FATAL_FAILURE(Key("Escape", 0.2));
    std::this_thread::sleep_for(200ms);
    Shot("quit-panel");
    ASSERT_NO_FATAL_FAILURE(Click("QuitPanel/Quit"));
    const std::optional<int> exitCode = game_->Wait(20s);
    const double walked = std::chrono::duration<double>(Clock::now() - start).count();
    ASSERT_TRUE(exitCode) << "QUIT did not close the program\n" << Log();
    EXPECT_EQ(*exitCode, 0) << Log();
    const std::string log = Log();
    EXPECT_EQ(log.find("blockrun:"), std::string::npos) << log;
    EXPECT_EQ(CountLines(log, "showing scene menu"), menuShown) << log;
    EXPECT_EQ(CountLines(log, "showing scene main"), mainShown) << log;

    // Frames kept coming the whole way, and every screen kept to the pace the window holds (the
    // refresh, or 60 frames per second on a server without vertical sync): the menu too.
    const nlohmann::json timed = nlohmann::json::parse(ReadFile(timing));
    const nlohmann::json& frames = timed.at("frames");
    EXPECT_GT(frames.at("count").get<double>(), 10.0 * (walked - 2.0)) << frames.dump();
    // No frame froze the window: the longest is a scene load's (about 0.1 s in an optimised
    // build, 2.3 s under the sanitizers, which slow it some twenty times).
#ifdef BLOCKRUN_SANITIZED
    constexpr double kLongestFrameMs = 6000.0;
#else
    constexpr double kLongestFrameMs = 2000.0;
#endif
    EXPECT_LT(frames.at("max_ms").get<double>(), kLongestFrameMs) << frames.dump();
    for (const char* scene : {"menu", "main"}) {
        SCOPED_TRACE(scene);
        const nlohmann::json& shown = timed.at("scene_frames").at(scene);
        EXPECT_GT(shown.at("count").get<double>(), 60.0) << shown.dump();
        EXPECT_LT(shown.at("fps").get<double>(), 66.0) << shown.dump();
    }
}

} // namespace
