// Long on purpose: one screen a case, each with the checks its picture needs, and the list of
// shots kept in step with scripts/screenshots.sh.
// The game's screens as a player sees them at 540 x 960: each is run with the program's own
// options (the same ones scripts/screenshots.sh uses for docs/screenshots/), written as a PNG
// and checked on its pixels for what must be on it: the panels, the texts and buttons in their
// rectangles, the power-up's timer entry, the coins and the bent, fogged track.
//
// The checks take colours and places from the scene itself (a label's colour, a button's
// rectangle), or compare the frame with one drawn without the thing looked for, so that a new
// look of the pickups, skins or the renderer does not break them; a black or wrong screen does.

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>
#include <gtest/gtest.h>
#include <stb_image.h>
#include <unistd.h>

#include "app/HeadlessRun.h"
#include "app/Options.h"
#include "content/GameStrings.h"
#include "persistence/PrefsCommand.h"
#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Material.h"
#include "platform/Scene.h"
#include "platform/StringTable.h"
#include "platform/UiImage.h"
#include "platform/UiPanel.h"
#include "platform/UiRect.h"
#include "platform/UiSystem.h"
#include "platform/UiText.h"
#include "render/HeadlessCapture.h"
#include "runner/Controller.h"
#include "scenes/FirstRunHints.h"
#include "scenes/Scenes.h"
#include "state/itemAbsorbState.h"
#include "world/ShaderSeting.h"

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 540;
constexpr int kHeight = 960;

/// One screen: saved values to set first, the program's options and the frame it is taken at.
/// Keep these in step with scripts/screenshots.sh.
struct Screen {
    std::string name;
    std::vector<std::pair<std::string, int>> prefs;
    std::vector<std::string> args;
    std::int64_t frame;
};

const std::vector<Screen>& Screens() {
    static const std::vector<Screen> screens = {
        {"menu", {}, {"--scene", "menu", "--now", "2026-06-01T12:00:00"}, 30},
        {"shop",
         {},
         {"--scene", "menu", "--now", "2026-06-01T12:00:00", "--press", "isMenuOn@10", "--press", "rRow@15"},
         30},
        {"missions", {}, {"--scene", "menu", "--now", "2026-06-01T12:00:00", "--press", "MissionsOn@10"}, 30},
        {"store", {}, {"--scene", "menu", "--now", "2026-06-01T12:00:00", "--press", "Shop@10"}, 30},
        // The world's bend drifts at the runner's speed as the bend driver read it when the run
        // began, which on the first run of a process is still 0: a restart from the pause panel
        // first gives a run whose track bends. At frame 900 the bot flies with coins ahead.
        // The run's screens are of a player who has done the first-run hints, but for the hint's.
        {"run",
         {{"HintsDone", 15}},
         {"--scene", "main", "--seed", "1", "--autoplay", "--press", "isPause@2", "--press", "isRestart@3"},
         900},
        // Every kind of obstacle close ahead at once.
        {"obstacles", {{"HintsDone", 15}}, {"--scene", "main", "--seed", "1", "--autoplay"}, 780},
        // Each power-up a moment after the bot has picked it up.
        {"flight", {{"HintsDone", 15}}, {"--scene", "main", "--seed", "6", "--autoplay"}, 420},
        {"plane", {{"HintsDone", 15}}, {"--scene", "main", "--seed", "7", "--autoplay"}, 620},
        {"magnet", {{"HintsDone", 15}}, {"--scene", "main", "--seed", "3", "--autoplay"}, 640},
        {"boots", {{"HintsDone", 15}}, {"--scene", "main", "--seed", "1", "--autoplay"}, 520},
        {"double", {{"HintsDone", 15}}, {"--scene", "main", "--seed", "2", "--autoplay"}, 520},
        {"pause",
         {{"HintsDone", 15}},
         {"--scene", "main", "--seed", "1", "--autoplay", "--press", "isPause@300"},
         310},
        // Without the bot the runner dies at the first obstacle, at frame 314 of seed 1: with a
        // life the revive offer shows for two seconds, without one the game is over at once.
        {"revive", {{"HintsDone", 15}, {"Potatos", 1}}, {"--scene", "main", "--seed", "1"}, 345},
        {"gameover", {{"HintsDone", 15}}, {"--scene", "main", "--seed", "1"}, 425},
        // On fresh saved data the first obstacle of seed 1 brings up its hint.
        {"hint", {}, {"--scene", "main", "--seed", "1"}, 300},
    };
    return screens;
}

const Screen& Find(const std::string& name) {
    for (const Screen& s : Screens()) {
        if (s.name == name) return s;
    }
    ADD_FAILURE() << "no screen " << name;
    return Screens().front();
}

/// The screens as scripts/screenshots.sh makes them: its `shot NAME FRAME [KEY=N ...] -- OPTIONS`
/// lines, with the script's `now=` value put in for "$now".
std::vector<Screen> ScriptScreens(const fs::path& script) {
    std::ifstream in(script);
    std::vector<Screen> out;
    std::string now;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("now=", 0) == 0) now = line.substr(4);
        if (line.rfind("shot ", 0) != 0) continue;
        std::istringstream words(line.substr(5));
        Screen s;
        words >> s.name >> s.frame;
        bool options = false;
        for (std::string w; words >> w;) {
            std::erase(w, '"');
            if (w == "$now") w = now;
            if (w == "--" && !options) {
                options = true;
            } else if (options) {
                s.args.push_back(w);
            } else if (const auto eq = w.find('='); eq != std::string::npos) {
                s.prefs.emplace_back(w.substr(0, eq), std::stoi(w.substr(eq + 1)));
            }
        }
        out.push_back(std::move(s));
    }
    return out;
}

/// A screen size the script takes every shot at, and the folder under the output it goes to
/// ("" for the first, "tall/" and so on for the others).
struct ShotSize {
    int width = 0;
    int height = 0;
    std::string folder;
    bool operator==(const ShotSize&) const = default;
};

/// The script's `sizes=("WxH FOLDER" ...)` line.
std::vector<ShotSize> ScriptSizes(const fs::path& script) {
    std::ifstream in(script);
    std::vector<ShotSize> out;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("sizes=(", 0) != 0) continue;
        const std::regex entry("\"([0-9]+)x([0-9]+) ([^\"]*)\"");
        for (auto it = std::sregex_iterator(line.begin(), line.end(), entry); it != std::sregex_iterator();
             ++it)
            out.push_back({std::stoi((*it)[1]), std::stoi((*it)[2]), (*it)[3]});
    }
    return out;
}

/// A pixel rectangle [x0, x1) x [y0, y1), y from the bottom as the UI lays it out.
struct Box {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    int area() const { return std::max(0, x1 - x0) * std::max(0, y1 - y0); }
};

/// RGB pixels with y from the bottom.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb; // top row first, as the PNG holds it

    glm::ivec3 At(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(height - 1 - y) * static_cast<std::size_t>(width) +
                               static_cast<std::size_t>(x)) *
                              3;
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
    int Count(const Box& b, const std::function<bool(glm::ivec3)>& test) const {
        int n = 0;
        for (int y = std::max(b.y0, 0); y < std::min(b.y1, height); ++y) {
            for (int x = std::max(b.x0, 0); x < std::min(b.x1, width); ++x)
                n += test(At(x, y)) ? 1 : 0;
        }
        return n;
    }
};

/// The capture's pixels (bottom row first) as an Image.
Image FromCapture(const render::HeadlessCapture& capture) {
    Image img;
    img.width = capture.width();
    img.height = capture.height();
    const auto& p = capture.pixels();
    img.rgb.resize(p.size());
    const std::size_t row = static_cast<std::size_t>(img.width) * 3;
    for (int y = 0; y < img.height; ++y) {
        std::copy_n(p.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * row), row,
                    img.rgb.begin() +
                        static_cast<std::ptrdiff_t>(static_cast<std::size_t>(img.height - 1 - y) * row));
    }
    return img;
}

glm::ivec3 Byte(const glm::vec4& c) {
    return glm::ivec3(glm::round(glm::vec3(c) * 255.0f));
}

bool Near(glm::ivec3 a, glm::ivec3 b, int tolerance) {
    const glm::ivec3 d = glm::abs(a - b);
    return d.x <= tolerance && d.y <= tolerance && d.z <= tolerance;
}

/// Pixels of `box` that differ between two frames by more than `tolerance` on some channel.
int Changed(const Image& a, const Image& b, const Box& box, int tolerance = 24) {
    int n = 0;
    for (int y = std::max(box.y0, 0); y < std::min(box.y1, a.height); ++y) {
        for (int x = std::max(box.x0, 0); x < std::min(box.x1, a.width); ++x)
            n += Near(a.At(x, y), b.At(x, y), tolerance) ? 0 : 1;
    }
    return n;
}

/// Relative luminance of an sRGB pixel, 0 (black) to 1 (white).
double Luminance(glm::ivec3 p) {
    auto linear = [](int c) {
        const double v = c / 255.0;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(p.x) + 0.7152 * linear(p.y) + 0.0722 * linear(p.z);
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

/// How a text stands out from what is right behind it, measured on the picture: its letters
/// are the pixels of `box` near the text's colour, their surround the other pixels within
/// `band` pixels of a letter. The ratio is that of the two median luminances, lighter over
/// darker, each plus 0.05 (1 for no difference, 21 for white on black).
struct Contrast {
    double ratio = 0.0;
    int letters = 0;
    int surround = 0;
};

Contrast TextContrast(const Image& img, const Box& box, glm::ivec3 colour, int band = 2) {
    const int x0 = std::max(box.x0, 0), y0 = std::max(box.y0, 0);
    const int x1 = std::min(box.x1, img.width), y1 = std::min(box.y1, img.height);
    const int w = std::max(x1 - x0, 0), h = std::max(y1 - y0, 0);
    std::vector<char> letter(static_cast<std::size_t>(w * h), 0);
    auto at = [&](int x, int y) -> char& {
        return letter[static_cast<std::size_t>((y - y0) * w + (x - x0))];
    };
    std::vector<double> text, around;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            if (!Near(img.At(x, y), colour, 40)) continue;
            at(x, y) = 1;
            text.push_back(Luminance(img.At(x, y)));
        }
    }
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            if (at(x, y)) continue;
            bool near = false;
            for (int dy = -band; dy <= band && !near; ++dy) {
                for (int dx = -band; dx <= band && !near; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    near = nx >= x0 && nx < x1 && ny >= y0 && ny < y1 && at(nx, ny);
                }
            }
            if (near) around.push_back(Luminance(img.At(x, y)));
        }
    }
    Contrast c;
    c.letters = static_cast<int>(text.size());
    c.surround = static_cast<int>(around.size());
    const double a = Median(text) + 0.05, b = Median(around) + 0.05;
    c.ratio = std::max(a, b) / std::min(a, b);
    return c;
}

class ScreensTest : public ::testing::Test {
protected:
    void SetUp() override {
        static std::atomic<int> serial{0};
        dir_ = fs::temp_directory_path() /
               ("blockrun-screens-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        std::string error;
        ASSERT_TRUE(capture_->Init(width_, height_, &error)) << error;
    }

    /// Takes the following screens at `width` x `height` instead.
    void UseSize(int width, int height) {
        width_ = width;
        height_ = height;
        capture_ = std::make_unique<render::HeadlessCapture>();
        std::string error;
        ASSERT_TRUE(capture_->Init(width_, height_, &error)) << error;
    }
    void TearDown() override { fs::remove_all(dir_); }

    /// Runs `screen` as the program does (`blockrun prefs set-int ...`, then `blockrun --headless
    /// ... --screenshot FILE`) and calls `inspect` on its last frame with the scene and the PNG.
    void Shoot(const Screen& screen, const std::function<void(engine::Scene&, const Image&)>& inspect) {
        const fs::path data = dir_ / screen.name;
        for (const auto& [key, value] : screen.prefs) {
            std::ostringstream out, err;
            ASSERT_EQ(RunPrefsCommand({"set-int", key, std::to_string(value), "--data-dir", data.string()},
                                      out, err),
                      0)
                << err.str();
        }
        std::vector<std::string> args = screen.args;
        const fs::path png = dir_ / (screen.name + ".png");
        for (const std::string& a : {std::string("--headless"), std::string("--size"),
                                     std::to_string(width_) + "x" + std::to_string(height_),
                                     std::string("--data-dir"), data.string(), std::string("--frames"),
                                     std::to_string(screen.frame), std::string("--screenshot"), png.string()})
            args.push_back(a);
        app::Options options;
        std::ostringstream out, err;
        ASSERT_TRUE(app::ParseOptions(args, options, out, err).run) << err.str();

        app::HeadlessRun run(options, scenes::RegisterScenes);
        bool inspected = false;
        run.SetFrameObserver([&](std::int64_t frame, engine::Scene& scene) {
            if (frame != screen.frame) return;
            std::string why;
            ASSERT_TRUE(capture_->RenderFrame(scene));
            ASSERT_TRUE(capture_->Save(png.string(), &why)) << why;
            int w = 0, h = 0, channels = 0;
            unsigned char* pixels = stbi_load(png.string().c_str(), &w, &h, &channels, 3);
            ASSERT_NE(pixels, nullptr) << png;
            Image img{w, h, std::vector<std::uint8_t>(pixels, pixels + static_cast<std::size_t>(w) * h * 3)};
            stbi_image_free(pixels);
            ASSERT_EQ(w, width_);
            ASSERT_EQ(h, height_);
            inspected = true;
            inspect(scene, img);
        });
        const auto opened = run.Open();
        ASSERT_TRUE(opened.ok()) << opened.error;
        run.Run();
        EXPECT_TRUE(inspected) << screen.name << ": the run ended before frame " << screen.frame;
        EXPECT_EQ(run.missedPresses(), 0) << screen.name << ": a --press found no button";
    }

    /// Draws `scene` again, as it is now, into an Image.
    Image Redraw(const engine::Scene& scene) {
        EXPECT_TRUE(capture_->RenderFrame(scene));
        return FromCapture(*capture_);
    }

    /// The shown UI object at `path` under the canvas ("Panel/Child"), or null with a failure.
    engine::GameObject* Ui(engine::Scene& scene, const std::string& path) {
        engine::GameObject* canvas = scene.FindByName("Canvas");
        engine::Transform* t = canvas ? canvas->transform().Find(path) : nullptr;
        if (!t) {
            ADD_FAILURE() << "no UI object " << path;
            return nullptr;
        }
        if (!t->gameObject().activeInHierarchy()) {
            ADD_FAILURE() << path << " is not shown";
            return nullptr;
        }
        return &t->gameObject();
    }

    /// The screen rectangle of a UI object, in pixels of the frame.
    Box ScreenBox(const engine::GameObject& o) const {
        const auto space = engine::UiSystem::CanvasSpace(width_, height_);
        const engine::Rect r = o.GetComponent<engine::UiRect>()->ComputeRect(space.size);
        return {static_cast<int>(std::floor(r.x * space.scale)),
                static_cast<int>(std::floor(r.y * space.scale)),
                static_cast<int>(std::ceil((r.x + r.width) * space.scale)),
                static_cast<int>(std::ceil((r.y + r.height) * space.scale))};
    }

    /// The label at `path` is drawn: enough pixels of its own colour in its rectangle to be
    /// letters, but not so many that it is a block of that colour.
    void ExpectText(engine::Scene& scene, const Image& img, const std::string& path, int minPixels = 60) {
        engine::GameObject* o = Ui(scene, path);
        if (!o) return;
        const auto* text = o->GetComponent<engine::UiText>();
        ASSERT_NE(text, nullptr) << path;
        EXPECT_FALSE(text->text.empty()) << path;
        const Box box = ScreenBox(*o);
        const glm::ivec3 colour = Byte(text->color);
        const int n = img.Count(box, [&](glm::ivec3 p) { return Near(p, colour, 40); });
        EXPECT_GE(n, minPixels) << path << " \"" << text->text << "\": too few text pixels";
        EXPECT_LE(n, box.area() * 6 / 10) << path << ": a block of the text's colour, not letters";
    }

    /// The button at `path` is drawn: its colour over most of its rectangle, and its caption.
    void ExpectButton(engine::Scene& scene, const Image& img, const std::string& path) {
        engine::GameObject* o = Ui(scene, path);
        if (!o) return;
        const auto* image = o->GetComponent<engine::UiImage>();
        ASSERT_NE(image, nullptr) << path;
        const Box box = ScreenBox(*o);
        const glm::ivec3 colour = Byte(image->color);
        EXPECT_GE(img.Count(box, [&](glm::ivec3 p) { return Near(p, colour, 12); }), box.area() / 2)
            << path << ": the button's colour does not fill it";
        ExpectText(scene, img, path + "/Caption");
    }

    /// The full-screen panel at `path` covers the frame: along both side margins every pixel is
    /// its colour over whatever lies behind (alpha blending bounds each channel).
    void ExpectPanel(engine::Scene& scene, const Image& img, const std::string& path) {
        engine::GameObject* o = Ui(scene, path);
        if (!o) return;
        const auto* panel = o->GetComponent<engine::UiPanel>();
        ASSERT_NE(panel, nullptr) << path;
        const float a = panel->color.a;
        const glm::ivec3 lo = glm::ivec3(glm::floor(glm::vec3(panel->color) * a * 255.0f)) - 2;
        const glm::ivec3 hi = lo + glm::ivec3(static_cast<int>(std::ceil((1.0f - a) * 255.0f))) + 4;
        auto inside = [&](glm::ivec3 p) {
            return glm::all(glm::greaterThanEqual(p, lo)) && glm::all(glm::lessThanEqual(p, hi));
        };
        const Box left{0, 0, 8, img.height}, right{img.width - 8, 0, img.width, img.height};
        EXPECT_EQ(img.Count(left, inside) + img.Count(right, inside), left.area() + right.area())
            << path << ": the panel's colour is not all down the sides";
    }

    /// The label at `path` stands out from what is right behind it by at least `least`.
    void ExpectReadable(engine::Scene& scene, const Image& img, const std::string& path, double least = 3.0) {
        engine::GameObject* o = Ui(scene, path);
        if (!o) return;
        const auto* text = o->GetComponent<engine::UiText>();
        ASSERT_NE(text, nullptr) << path;
        const Contrast c = TextContrast(img, ScreenBox(*o), Byte(text->color));
        ASSERT_GE(c.letters, 20) << path << ": no letters to measure";
        ASSERT_GE(c.surround, 20) << path;
        EXPECT_GE(c.ratio, least) << path << " \"" << text->text << "\": contrast " << c.ratio
                                  << " with what is behind";
    }

    fs::path dir_;
    int width_ = kWidth;
    int height_ = kHeight;
    std::unique_ptr<render::HeadlessCapture> capture_ = std::make_unique<render::HeadlessCapture>();
    engine::LogCapture log_; // keeps the run's log lines off the test output
};

// The committed pictures are the ones these tests check only while the script asks for the
// same screens.
TEST(ScreensScriptTest, MakesTheScreensTheTestsCheck) {
    const std::vector<Screen> script =
        ScriptScreens(fs::path(BLOCKRUN_SOURCE_DIR) / "scripts" / "screenshots.sh");
    ASSERT_EQ(script.size(), Screens().size());
    for (std::size_t i = 0; i < script.size(); ++i) {
        const Screen& want = Screens()[i];
        EXPECT_EQ(script[i].name, want.name);
        EXPECT_EQ(script[i].frame, want.frame) << want.name;
        EXPECT_EQ(script[i].prefs, want.prefs) << want.name;
        EXPECT_EQ(script[i].args, want.args) << want.name;
    }
    // The first size is the one the pictures straight in docs/screenshots/ and these tests have.
    const std::vector<ShotSize> sizes =
        ScriptSizes(fs::path(BLOCKRUN_SOURCE_DIR) / "scripts" / "screenshots.sh");
    EXPECT_EQ(sizes,
              (std::vector<ShotSize>{{kWidth, kHeight, ""}, {540, 1200, "tall/"}, {768, 1024, "tablet/"}}));
}

// The measure itself, on drawn pictures: white letters on a light sky, with and without a dark
// rim, and on black.
TEST(TextContrastTest, MeasuresLettersAgainstWhatSurroundsThem) {
    struct Case {
        glm::ivec3 background;
        bool rim;
        double least, most;
    };
    const glm::ivec3 white(255, 255, 255);
    for (const Case c : {Case{{190, 215, 240}, false, 1.0, 1.6}, Case{{190, 215, 240}, true, 8.0, 21.0},
                         Case{{0, 0, 0}, false, 20.0, 21.0}, Case{{255, 217, 26}, false, 1.0, 1.6}}) {
        Image img{40, 20, std::vector<std::uint8_t>(40 * 20 * 3)};
        auto set = [&](int x, int y, glm::ivec3 p) {
            const std::size_t i = (static_cast<std::size_t>(19 - y) * 40 + static_cast<std::size_t>(x)) * 3;
            img.rgb[i] = static_cast<std::uint8_t>(p.x);
            img.rgb[i + 1] = static_cast<std::uint8_t>(p.y);
            img.rgb[i + 2] = static_cast<std::uint8_t>(p.z);
        };
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 40; ++x)
                set(x, y, c.background);
        // Two upright strokes, two pixels wide, with a two-pixel rim when asked.
        for (int x0 : {10, 25}) {
            for (int y = 5; y < 15; ++y) {
                for (int x = x0 - 2; x < x0 + 4; ++x)
                    if (c.rim) set(x, y, {10, 10, 15});
                for (int x = x0; x < x0 + 2; ++x)
                    set(x, y, white);
            }
        }
        const Contrast m = TextContrast(img, {0, 0, 40, 20}, white);
        EXPECT_EQ(m.letters, 40);
        EXPECT_GT(m.surround, 40);
        EXPECT_GE(m.ratio, c.least) << c.background.x << (c.rim ? " with a rim" : "");
        EXPECT_LE(m.ratio, c.most) << c.background.x << (c.rim ? " with a rim" : "");
    }
}

TEST_F(ScreensTest, Menu) {
    Shoot(Find("menu"), [this](engine::Scene& s, const Image& img) {
        ExpectText(s, img, "MainPanel/Title", 400);
        for (const char* b : {"PlayButton", "StoreButton", "CharactersButton", "MissionsButton", "QuitButton",
                              "SoundOnButton", "RewardVideoButton"})
            ExpectButton(s, img, std::string("MainPanel/") + b);
        // White captions on the orange buttons (2.46:1 on the old orange).
        for (const char* b : {"PlayButton", "StoreButton", "CharactersButton", "MissionsButton"})
            ExpectReadable(s, img, std::string("MainPanel/") + b + "/Caption");
        // The character stands between the buttons, in front of the sky at the top of the screen.
        const Box middle{kWidth / 2 - 40, kHeight / 2 - 100, kWidth / 2 + 40, kHeight / 2 + 100};
        const glm::ivec3 sky = img.At(kWidth / 2, kHeight - 1);
        EXPECT_LT(img.Count(middle, [&](glm::ivec3 p) { return Near(p, sky, 8); }), middle.area() / 2)
            << "no character in the middle";
    });
}

TEST_F(ScreensTest, CharacterShop) {
    Shoot(Find("shop"), [this](engine::Scene& s, const Image& img) {
        ExpectText(s, img, "CharacterStore/CharacterTitle", 300);
        // The second character is for sale: its price and the buy button, the arrows either side.
        ExpectText(s, img, "CharacterStore/Price");
        ExpectReadable(s, img, "CharacterStore/Price"); // gold on the pale pedestal
        ExpectButton(s, img, "CharacterStore/BuyButton");
        ExpectReadable(s, img, "CharacterStore/BuyButton/Caption");
        ExpectButton(s, img, "CharacterStore/LeftArrow");
        ExpectButton(s, img, "CharacterStore/RightArrow");
        ExpectButton(s, img, "CharacterStore/CharacterCloseButton");
        EXPECT_EQ(s.FindByName("PlayButton"), nullptr) << "the main panel shows through the shop";
    });
}

// Back from a character for sale to the first one, owned and chosen: no price stands over its
// button (the one of the character before must not stay).
TEST_F(ScreensTest, CharacterShopOwnedShowsNoPrice) {
    const Screen back{"shop-back",
                      {},
                      {"--scene", "menu", "--now", "2026-06-01T12:00:00", "--press", "isMenuOn@10", "--press",
                       "rRow@15", "--press", "lRow@25"},
                      40};
    Shoot(back, [this](engine::Scene& s, const Image& img) {
        ExpectButton(s, img, "CharacterStore/SelectButton");
        engine::GameObject* price = s.FindByName("Price");
        ASSERT_NE(price, nullptr);
        const auto* text = price->GetComponent<engine::UiText>();
        const Box box = ScreenBox(*price);
        const int n = img.Count(box, [&](glm::ivec3 p) { return Near(p, Byte(text->color), 40); });
        EXPECT_LT(n, 20) << "a price \"" << text->text << "\" over an owned character";
    });
}

TEST_F(ScreensTest, MissionsList) {
    Shoot(Find("missions"), [this](engine::Scene& s, const Image& img) {
        ExpectPanel(s, img, "AchivementPanel");
        ExpectText(s, img, "AchivementPanel/MissionsTitle", 300);
        ExpectButton(s, img, "AchivementPanel/MissionsCloseButton");
        engine::GameObject* list = Ui(s, "AchivementPanel/MissionsList");
        ASSERT_NE(list, nullptr);
        ASSERT_GT(list->transform().childCount(), 20u);
        std::vector<engine::GameObject*> icons;
        for (engine::Transform* line : list->transform().children()) {
            const std::string path = "AchivementPanel/MissionsList/" + line->gameObject().name();
            ExpectText(s, img, path + "/Name", 40);
            ExpectText(s, img, path + "/Progress", 40);
            if (engine::GameObject* icon = Ui(s, path + "/Icon")) icons.push_back(icon);
        }
        // Each line's icon is drawn: without the icons their squares look different.
        for (engine::GameObject* icon : icons)
            icon->SetActive(false);
        const Image without = Redraw(s);
        for (engine::GameObject* icon : icons)
            icon->SetActive(true);
        for (engine::GameObject* icon : icons) {
            const Box box = ScreenBox(*icon);
            EXPECT_GE(Changed(img, without, box), box.area() / 5)
                << icon->transform().parent()->gameObject().name() << ": no icon";
        }
    });
}

TEST_F(ScreensTest, RunWithCoinsAndPowerUp) {
    Shoot(Find("run"), [this](engine::Scene& s, const Image& img) {
        ExpectText(s, img, "MainMenuPanel/CoinLabel", 40);
        ExpectText(s, img, "MainMenuPanel/DistanceLabel", 200);
        ExpectText(s, img, "MainMenuPanel/LivesLabel", 20);
        // The HUD's texts stand on sky, buildings and road: each reads against what is behind it.
        for (const char* label : {"CoinLabel", "DistanceLabel", "LivesLabel"})
            ExpectReadable(s, img, std::string("MainMenuPanel/") + label);

        // The coin and the heart beside their counts, and the pause sign: each is drawn (the
        // frame changes where it stands without it). The pause sign is a picture, not a text.
        for (const char* icon : {"CoinIcon", "LivesIcon", "PauseButton"}) {
            engine::GameObject* o = Ui(s, std::string("MainMenuPanel/") + icon);
            if (!o) continue;
            const Box box = ScreenBox(*o);
            o->SetActive(false);
            const Image without = Redraw(s);
            o->SetActive(true);
            EXPECT_GE(Changed(img, without, box), box.area() / 5) << icon << " is not drawn";
        }
        if (engine::GameObject* pause = Ui(s, "MainMenuPanel/PauseButton")) {
            EXPECT_EQ(pause->transform().childCount(), 0u) << "the pause button has a caption";
            EXPECT_EQ(pause->GetComponent<engine::UiText>(), nullptr) << "the pause sign is a text";
            // Across its middle, two white bars.
            const Box box = ScreenBox(*pause);
            const int y = (box.y0 + box.y1) / 2;
            int bars = 0;
            bool inBar = false;
            for (int x = box.x0; x < box.x1; ++x) {
                const bool white = Near(img.At(x, y), {255, 255, 255}, 30);
                bars += white && !inBar ? 1 : 0;
                inBar = white;
            }
            EXPECT_EQ(bars, 2) << "the pause sign is not two bars";
        }

        // A power-up runs: its entry with the draining timer stands in the list on the left.
        engine::GameObject* list = Ui(s, "PowerList");
        ASSERT_NE(list, nullptr);
        std::vector<engine::GameObject*> timers;
        for (engine::Transform* entry : list->transform().children()) {
            if (!entry->gameObject().activeInHierarchy()) continue;
            if (engine::Transform* t = entry->Find("Icon")) timers.push_back(&t->gameObject());
        }
        ASSERT_FALSE(timers.empty()) << "no power-up entry at this frame";
        for (engine::GameObject* timer : timers) {
            const Box box = ScreenBox(*timer);
            timer->SetActive(false);
            const Image without = Redraw(s);
            timer->SetActive(true);
            EXPECT_GE(Changed(img, without, box), box.area() / 16) << "the power-up's timer is not drawn";
        }

        // Coins lie on the track ahead: hiding them changes a good part of the picture.
        std::vector<engine::GameObject*> coins;
        s.FindAllWithTag("Coin", coins);
        std::erase_if(coins, [](engine::GameObject* c) { return !c->activeInHierarchy(); });
        ASSERT_FALSE(coins.empty());
        for (engine::GameObject* c : coins)
            c->SetActive(false);
        const Image noCoins = Redraw(s);
        for (engine::GameObject* c : coins)
            c->SetActive(true);
        EXPECT_GE(Changed(img, noCoins, {0, 0, kWidth, kHeight}), 400) << "no coins on screen";

        // The track: where its floor and side walls are drawn shows by hiding them. It runs from
        // the bottom of the screen far up toward the horizon.
        std::vector<engine::GameObject*> floors; // the side walls carry the tag, the slab is beside them
        s.FindAllWithTag("Floor", floors);
        std::erase_if(floors, [](engine::GameObject* f) { return !f->activeInHierarchy(); });
        ASSERT_FALSE(floors.empty());
        // Each block's road also reaches back under the block before it (drawn only, untagged).
        for (std::size_t i = 0, walls = floors.size(); i < walls; ++i) {
            engine::Transform* block = floors[i]->transform().parent();
            for (const char* part : {"Floor", "FloorBehind", "SideWallBehindL", "SideWallBehindR"}) {
                engine::Transform* piece = block ? block->Find(part) : nullptr;
                if (piece && std::find(floors.begin(), floors.end(), &piece->gameObject()) == floors.end())
                    floors.push_back(&piece->gameObject());
            }
        }
        for (engine::GameObject* f : floors)
            f->SetActive(false);
        const Image noFloor = Redraw(s);
        for (engine::GameObject* f : floors)
            f->SetActive(true);
        std::vector<int> rows; // rows, from the bottom, that show some of the track
        int wide = 0;          // of which the track takes a good part of the width
        for (int y = 0; y < kHeight; y += 8) {
            const int n = Changed(img, noFloor, {0, y, kWidth, y + 1});
            if (n >= 12) rows.push_back(y);
            wide += n >= kWidth / 5 ? 1 : 0;
        }
        ASSERT_GE(rows.size(), 6u) << "no track on screen";
        EXPECT_GE(wide, 20) << "the track is hardly on screen";
        EXPECT_LT(rows.front(), kHeight / 10) << "the track does not start at the bottom";

        // Fog: the far end of the track is nearer the fog colour than the near end.
        ShaderSeting* world = s.FindObjectOfType<ShaderSeting>();
        ASSERT_NE(world, nullptr);
        const glm::vec3 fog(Byte(world->fogColor));
        auto fogDistance = [&](std::size_t from, std::size_t to) {
            glm::vec3 sum(0.0f);
            int n = 0;
            for (std::size_t i = from; i < to; ++i) {
                for (int x = 0; x < kWidth; ++x) {
                    if (Near(img.At(x, rows[i]), noFloor.At(x, rows[i]), 24)) continue;
                    sum += glm::vec3(img.At(x, rows[i]));
                    ++n;
                }
            }
            return glm::length(sum / static_cast<float>(std::max(n, 1)) - fog);
        };
        const float nearFog = fogDistance(0, 3);
        const float farFog = fogDistance(rows.size() - 3, rows.size());
        EXPECT_LT(farFog, nearFog * 0.7f)
            << "the track does not fade into the fog (near " << nearFog << ", far " << farFog << ")";

        // The bend: the same world drawn without the bend offset moves a good part of the track.
        std::vector<glm::vec4> offsets;
        for (const auto& m : world->blocksMaterialList) {
            offsets.push_back(m ? m->GetVector("_QOffset") : glm::vec4(0.0f));
            if (m) m->SetVector("_QOffset", glm::vec4(0.0f));
        }
        const Image straight = Redraw(s);
        for (std::size_t i = 0; i < offsets.size(); ++i) {
            if (world->blocksMaterialList[i]) world->blocksMaterialList[i]->SetVector("_QOffset", offsets[i]);
        }
        int trackPixels = 0, moved = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                if (Near(img.At(x, y), noFloor.At(x, y), 24)) continue;
                ++trackPixels;
                moved += Near(img.At(x, y), straight.At(x, y), 24) ? 0 : 1;
            }
        }
        EXPECT_GE(moved, trackPixels / 20) << "the track is not bent (" << moved << " of " << trackPixels
                                           << " track pixels move without the bend)";
    });
}

TEST_F(ScreensTest, ReviveOffer) {
    Shoot(Find("revive"), [this](engine::Scene& s, const Image& img) {
        ExpectPanel(s, img, "SaveLifePanel");
        ExpectText(s, img, "SaveLifePanel/ReviveTitle", 300);
        // The lives and what a revive costs.
        ExpectText(s, img, "SaveLifePanel/ReviveLives", 200);
        if (engine::GameObject* o = Ui(s, "SaveLifePanel/ReviveLives")) {
            EXPECT_EQ(o->GetComponent<engine::UiText>()->text,
                      engine::FormatText(content::GameStrings::Get(content::Text::ReviveLives), "1") + "\n" +
                          std::string(content::GameStrings::Get(content::Text::ReviveCost)));
        }
        for (const char* label : {"ReviveTitle", "ReviveLives", "SaveButton/Caption"})
            ExpectReadable(s, img, std::string("SaveLifePanel/") + label);
        // The countdown ring, still well filled a moment into the offer, around the round button
        // with its caption on it.
        engine::GameObject* dial = Ui(s, "SaveLifePanel/SaveButton");
        engine::GameObject* face = Ui(s, "SaveLifePanel/SaveButton/Caption");
        ASSERT_NE(dial, nullptr);
        ASSERT_NE(face, nullptr);
        auto* ring = dial->GetComponent<engine::UiImage>();
        const Box box = ScreenBox(*dial);
        const glm::ivec3 ringColour = Byte(ring->color);
        auto ringPixels = [&](const Image& i) {
            return i.Count(box, [&](glm::ivec3 p) { return Near(p, ringColour, 12); });
        };
        EXPECT_GE(ringPixels(img), box.area() / 8) << "the countdown ring is not drawn";
        ExpectText(s, img, "SaveLifePanel/SaveButton/Caption");
        // The ring is apart from the button: as it drains the button stays whole.
        const Box faceBox = ScreenBox(*face);
        const glm::ivec3 faceColour = Byte(face->GetComponent<engine::UiImage>()->color);
        auto facePixels = [&](const Image& i) {
            return i.Count(faceBox, [&](glm::ivec3 p) { return Near(p, faceColour, 12); });
        };
        EXPECT_GE(facePixels(img), faceBox.area() / 3) << "the button's face is not drawn";
        const float fill = ring->fillAmount();
        ring->SetFillAmount(0.25f);
        const Image drained = Redraw(s);
        ring->SetFillAmount(fill);
        EXPECT_LT(ringPixels(drained), ringPixels(img) * 6 / 10) << "the ring does not drain";
        EXPECT_EQ(facePixels(drained), facePixels(img)) << "the button drains with the ring";
        ExpectButton(s, img, "SaveLifePanel/AdvertButton");
        EXPECT_EQ(s.FindByName("GameOverTitle"), nullptr) << "the game-over panel shows with the offer";
        EXPECT_EQ(s.FindByName("CoinLabel"), nullptr) << "the HUD shows through the offer";
    });
}

TEST_F(ScreensTest, GameOverPanel) {
    Shoot(Find("gameover"), [this](engine::Scene& s, const Image& img) {
        ExpectPanel(s, img, "GameOverPanel");
        ExpectText(s, img, "GameOverPanel/GameOverTitle", 400);
        ExpectText(s, img, "GameOverPanel/Captions", 150);
        for (const char* label : {"GoCoin", "GoScore", "GoBestScore"})
            ExpectText(s, img, std::string("GameOverPanel/") + label, 20);
        for (const char* label : {"GameOverTitle", "Captions", "GoCoin", "GoScore", "GoBestScore"})
            ExpectReadable(s, img, std::string("GameOverPanel/") + label, 4.5);
        ExpectButton(s, img, "GameOverPanel/RestartButton");
        ExpectButton(s, img, "GameOverPanel/MenuButton");
        ExpectButton(s, img, "GameOverPanel/WatchButton");
        for (const char* b : {"RestartButton", "MenuButton", "WatchButton"})
            ExpectReadable(s, img, std::string("GameOverPanel/") + b + "/Caption");
        // Every button stands on the card: none hangs over its edge.
        if (engine::GameObject* card = Ui(s, "GameOverPanel/Card")) {
            const Box c = ScreenBox(*card);
            for (const char* b : {"RestartButton", "MenuButton", "WatchButton"}) {
                engine::GameObject* o = Ui(s, std::string("GameOverPanel/") + b);
                if (!o) continue;
                const Box at = ScreenBox(*o);
                EXPECT_TRUE(at.x0 >= c.x0 && at.x1 <= c.x1 && at.y0 >= c.y0 && at.y1 <= c.y1)
                    << b << " is not on the card";
            }
        }

        // The card is opaque: without the runner (or anything else behind it) it looks the same.
        engine::GameObject* card = Ui(s, "GameOverPanel/Card");
        ASSERT_NE(card, nullptr);
        const Box cardBox = ScreenBox(*card);
        std::vector<engine::GameObject*> world;
        for (const char* tag : {"Player", "Floor"})
            s.FindAllWithTag(tag, world);
        std::erase_if(world, [](engine::GameObject* g) { return !g->activeInHierarchy(); });
        ASSERT_FALSE(world.empty());
        for (engine::GameObject* g : world)
            g->SetActive(false);
        const Image bare = Redraw(s);
        for (engine::GameObject* g : world)
            g->SetActive(true);
        EXPECT_GT(Changed(img, bare, {0, 0, kWidth, kHeight}), 1000)
            << "the runner and track are not in the frame";
        EXPECT_EQ(Changed(img, bare, cardBox, 2), 0) << "the scene shows through the card";

        // A score of 30 earns no star: the three places show dim stars, none gold. An earned
        // star is a gold star shape over its place (its corners stay the card's).
        const glm::ivec3 gold = Byte(glm::vec4(1.0f, 0.85f, 0.1f, 1.0f));
        auto goldIn = [&](const Image& i, const Box& b) {
            return i.Count(b, [&](glm::ivec3 p) { return Near(p, gold, 40); });
        };
        engine::GameObject* first = card->transform().parent()->Find("Star1")
                                        ? &card->transform().parent()->Find("Star1")->gameObject()
                                        : nullptr;
        ASSERT_NE(first, nullptr);
        EXPECT_FALSE(first->activeSelf()) << "a star is earned at a score of 30";
        const Box starBox = ScreenBox(*first);
        const glm::ivec3 cardFill = img.At((cardBox.x0 + cardBox.x1) / 2, cardBox.y0 + 10);
        EXPECT_EQ(goldIn(img, starBox), 0) << "an unearned star is gold";
        EXPECT_GE(img.Count(starBox, [&](glm::ivec3 p) { return !Near(p, cardFill, 10); }),
                  starBox.area() / 5)
            << "no dim star where an unearned one goes";
        first->SetActive(true);
        const Image earned = Redraw(s);
        first->SetActive(false);
        EXPECT_GE(goldIn(earned, starBox), starBox.area() / 8) << "the earned star is not gold";
        for (const glm::ivec2 corner :
             {glm::ivec2(starBox.x0 + 2, starBox.y0 + 2), glm::ivec2(starBox.x1 - 3, starBox.y1 - 3)})
            EXPECT_FALSE(Near(earned.At(corner.x, corner.y), gold, 40)) << "the star is a square";
        EXPECT_EQ(s.FindByName("ReviveTitle"), nullptr) << "the revive offer shows without a life";
    });
}

TEST_F(ScreensTest, FirstRunHint) {
    Shoot(Find("hint"), [this](engine::Scene& s, const Image& img) {
        const auto* hints = s.FindObjectOfType<scenes::FirstRunHints>();
        ASSERT_NE(hints, nullptr);
        ASSERT_TRUE(hints->showing().has_value()) << "no hint up at this frame";
        engine::GameObject* root = s.FindByName("FirstRunHints");
        ASSERT_NE(root, nullptr);
        engine::Transform* text = root->transform().Find("HintPanel/HintText");
        ASSERT_NE(text, nullptr);
        ASSERT_TRUE(text->gameObject().activeInHierarchy());
        const Box box = ScreenBox(text->gameObject());
        const glm::ivec3 white = Byte(text->gameObject().GetComponent<engine::UiText>()->color);
        const int letters = img.Count(box, [&](glm::ivec3 p) { return Near(p, white, 40); });
        EXPECT_GE(letters, 200) << "the hint's text is not drawn";
        EXPECT_LE(letters, box.area() * 6 / 10);
        // The gesture's arrow and the fingertip are drawn: without them their squares change.
        for (const char* part : {"HintPanel/HintGesture", "HintPanel/HintFinger"}) {
            engine::GameObject& o = root->transform().Find(part)->gameObject();
            const Box at = ScreenBox(o);
            o.SetActive(false);
            const Image without = Redraw(s);
            o.SetActive(true);
            EXPECT_GE(Changed(img, without, at), at.area() / 10) << part << " is not drawn";
        }
    });
}

TEST_F(ScreensTest, UpgradeStore) {
    Shoot(Find("store"), [this](engine::Scene& s, const Image& img) {
        ExpectPanel(s, img, "StoreWindow");
        ExpectText(s, img, "StoreTitle", 300);
        ExpectText(s, img, "StoreWindow/CoinsLabel", 20);
        ExpectButton(s, img, "StoreWindow/LifeBuyButton");
        ExpectButton(s, img, "StoreWindow/StoreCloseButton");
        for (const char* label : {"StoreTitle", "CoinsCaption", "LifeCaption", "LifePrice"})
            ExpectReadable(s, img, std::string("StoreWindow/") + label);
        // One row a power-up: its name, its price and the button that buys the next level.
        for (const std::string row : {"Magnet", "Boots", "Flight", "Double"}) {
            const std::string path = "StoreWindow/" + row + "Row/" + row;
            ExpectText(s, img, path + "Caption");
            ExpectReadable(s, img, path + "Caption");
            ExpectText(s, img, path + "Price", 20);
            // The button's caption is a single "+".
            if (engine::GameObject* up = Ui(s, path + "UpButton")) {
                const Box box = ScreenBox(*up);
                const glm::ivec3 colour = Byte(up->GetComponent<engine::UiImage>()->color);
                EXPECT_GE(img.Count(box, [&](glm::ivec3 p) { return Near(p, colour, 12); }), box.area() / 2)
                    << path << "UpButton: the button's colour does not fill it";
                ExpectText(s, img, path + "UpButton/Caption", 20);
            }
        }
        EXPECT_EQ(s.FindByName("PlayButton"), nullptr) << "the main panel shows through the store";
    });
}

// The obstacle kinds by the name of their objects: each is in the camera's view and drawn (the
// picture changes where it stands when the objects of that kind are hidden).
TEST_F(ScreensTest, EveryObstacleKindInView) {
    Shoot(Find("obstacles"), [this](engine::Scene& s, const Image& img) {
        engine::GameObject* cameraObject = s.mainCamera();
        ASSERT_NE(cameraObject, nullptr);
        const auto* camera = cameraObject->GetComponent<engine::Camera>();
        ASSERT_NE(camera, nullptr);
        const glm::mat4 toClip =
            camera->projectionMatrix(static_cast<float>(kWidth) / kHeight) * camera->worldToCameraMatrix();
        std::vector<engine::GameObject*> hazards;
        s.FindAllWithTag("Obstracles", hazards);
        s.FindAllWithTag("Lava", hazards);
        for (const char* kind : {"Barrier", "Board", "Wall", "Lava"}) {
            std::vector<engine::GameObject*> inView;
            for (engine::GameObject* h : hazards) {
                if (!h->activeInHierarchy() || h->name() != kind) continue;
                const glm::vec4 clip = toClip * glm::vec4(h->transform().position(), 1.0f);
                // Ahead of the camera, near enough to be seen well, inside the frame.
                if (clip.w < camera->nearClipPlane || clip.w > 30.0f) continue;
                const glm::vec3 ndc = glm::vec3(clip) / clip.w;
                if (std::abs(ndc.x) < 1.0f && std::abs(ndc.y) < 1.0f) inView.push_back(h);
            }
            ASSERT_FALSE(inView.empty()) << "no " << kind << " near enough in view";
            for (engine::GameObject* h : inView)
                h->SetActive(false);
            const Image without = Redraw(s);
            for (engine::GameObject* h : inView)
                h->SetActive(true);
            EXPECT_GE(Changed(img, without, {0, 0, kWidth, kHeight}), 1500) << kind << " is hardly on screen";
        }
    });
}

// Each power-up as the bot runs with it: the runner's flag is up, the HUD reads over the world
// and, for those that have one, the entry with its timer stands in the list on the left.
TEST_F(ScreensTest, PowerUpsActive) {
    struct Case {
        const char* screen;
        const bool* on;
        bool timer;
    };
    for (const Case c :
         {Case{"flight", &Controller::iFly, true}, Case{"plane", &Controller::iPlane, false},
          Case{"magnet", &Controller::iMagnet, true}, Case{"boots", &Controller::doubleJump, true},
          Case{"double", &itemAbsorbState::doubleCoin, true}}) {
        SCOPED_TRACE(c.screen);
        Shoot(Find(c.screen), [this, c](engine::Scene& s, const Image& img) {
            EXPECT_TRUE(*c.on) << "the power-up is not on at this frame";
            EXPECT_FALSE(Controller::iDie);
            for (const char* label : {"CoinLabel", "DistanceLabel", "LivesLabel"})
                ExpectReadable(s, img, std::string("MainMenuPanel/") + label);
            engine::GameObject* list = Ui(s, "PowerList");
            ASSERT_NE(list, nullptr);
            int entries = 0;
            for (engine::Transform* entry : list->transform().children()) {
                if (!entry->gameObject().activeInHierarchy() || !entry->Find("Icon")) continue;
                ++entries;
                engine::GameObject& timer = entry->Find("Icon")->gameObject();
                const Box box = ScreenBox(timer);
                timer.SetActive(false);
                const Image without = Redraw(s);
                timer.SetActive(true);
                EXPECT_GE(Changed(img, without, box), box.area() / 16) << "a power-up's timer is not drawn";
            }
            if (c.timer) {
                EXPECT_GE(entries, 1) << "no power-up entry";
            }
        });
    }
}

TEST_F(ScreensTest, PausePanel) {
    Shoot(Find("pause"), [this](engine::Scene& s, const Image& img) {
        ExpectPanel(s, img, "PausePanel");
        ExpectText(s, img, "PausePanel/PauseTitle", 300);
        ExpectReadable(s, img, "PausePanel/PauseTitle");
        for (const char* b : {"ContinueButton", "RestartButton", "MenuButton"})
            ExpectButton(s, img, std::string("PausePanel/") + b);
    });
}

// The script's other sizes, a taller phone and a 3:4 tablet, on the screens whose layout
// depends most on the shape of the screen: every text of the HUD, the panels and the cards is
// wholly on screen and reads over what is behind it.
TEST_F(ScreensTest, OtherSizes) {
    const std::vector<ShotSize> sizes =
        ScriptSizes(fs::path(BLOCKRUN_SOURCE_DIR) / "scripts" / "screenshots.sh");
    ASSERT_GE(sizes.size(), 2u);
    for (std::size_t i = 1; i < sizes.size(); ++i) {
        const ShotSize& size = sizes[i];
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        UseSize(size.width, size.height);
        auto onScreen = [this](engine::Scene& s, const std::string& path) {
            if (engine::GameObject* o = Ui(s, path)) {
                const Box b = ScreenBox(*o);
                EXPECT_TRUE(b.x0 >= 0 && b.y0 >= 0 && b.x1 <= width_ && b.y1 <= height_)
                    << path << " is cut off";
            }
        };
        Shoot(Find("obstacles"), [&](engine::Scene& s, const Image& img) {
            for (const char* label : {"CoinLabel", "DistanceLabel", "LivesLabel"}) {
                onScreen(s, std::string("MainMenuPanel/") + label);
                ExpectReadable(s, img, std::string("MainMenuPanel/") + label);
            }
            for (const char* icon : {"CoinIcon", "LivesIcon", "PauseButton"})
                onScreen(s, std::string("MainMenuPanel/") + icon);
        });
        Shoot(Find("pause"), [&](engine::Scene& s, const Image& img) {
            ExpectPanel(s, img, "PausePanel");
            ExpectReadable(s, img, "PausePanel/PauseTitle");
            for (const char* b : {"ContinueButton", "RestartButton", "MenuButton"}) {
                onScreen(s, std::string("PausePanel/") + b);
                ExpectButton(s, img, std::string("PausePanel/") + b);
            }
        });
        Shoot(Find("gameover"), [&](engine::Scene& s, const Image& img) {
            onScreen(s, "GameOverPanel/Card");
            for (const char* label : {"GameOverTitle", "Captions", "GoCoin", "GoScore", "GoBestScore"})
                ExpectReadable(s, img, std::string("GameOverPanel/") + label, 4.5);
            for (const char* b : {"RestartButton", "MenuButton", "WatchButton"})
                ExpectButton(s, img, std::string("GameOverPanel/") + b);
        });
        Shoot(Find("store"), [&](engine::Scene& s, const Image& img) {
            onScreen(s, "StoreWindow/StoreTitle");
            onScreen(s, "StoreWindow/StoreCloseButton");
            for (const std::string row : {"Magnet", "Boots", "Flight", "Double"}) {
                onScreen(s, "StoreWindow/" + row + "Row");
                ExpectReadable(s, img, "StoreWindow/" + row + "Row/" + row + "Caption");
            }
        });
        Shoot(Find("menu"), [&](engine::Scene& s, const Image& img) {
            for (const char* b : {"PlayButton", "StoreButton", "CharactersButton", "MissionsButton",
                                  "QuitButton", "SoundOnButton", "RewardVideoButton"}) {
                onScreen(s, std::string("MainPanel/") + b);
                ExpectButton(s, img, std::string("MainPanel/") + b);
            }
        });
    }
}

} // namespace
