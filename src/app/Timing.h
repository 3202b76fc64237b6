#pragma once
// Start-up and frame timing of one run of the program (--timing FILE), window or headless:
// milliseconds from process start to the first shown frame of the menu, from the menu's Play
// press to the first shown frame of the run scene, and the times between shown frames once the
// first second is over (start-up, first shader use and the first loads stay out of them).
// The program feeds it one call per shown frame; nothing in the game knows about it.

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Scene;
}

namespace app {

class Timing {
public:
    using Clock = std::chrono::steady_clock;

    /// Scene names of the menu and of the run.
    static constexpr std::string_view kMenuScene = "menu";
    static constexpr std::string_view kRunScene = "main";
    /// Seconds after the first shown frame whose frames are left out of the frame times.
    static constexpr double kSettleSeconds = 1.0;

    /// `processStart` is taken as early as possible in main().
    explicit Timing(Clock::time_point processStart);

    /// Call once per frame right after it was shown (presented, or stepped when headless), with
    /// the name of the scene that frame drew and whether the menu's Play has been pressed by
    /// now. The press is dated at the previous shown frame, that is at the start of the frame
    /// whose input carried it.
    void FrameShown(std::string_view drawnScene, bool playPressed, Clock::time_point now = Clock::now());

    /// Whether `scene` holds a menu whose Play was pressed (the run scene is loading).
    static bool PlayPressed(const engine::Scene& scene);

    /// Frame times in milliseconds of the frames after the settling second.
    struct FrameStats {
        std::size_t count = 0;
        double medianMs = 0.0;
        double p99Ms = 0.0; ///< nearest rank: 99 % of the frames took this long or less
        double maxMs = 0.0;
        double fps = 0.0; ///< frames per second over the measured frames
    };
    struct Summary {
        std::optional<double> startToMenuMs; ///< process start to the first shown menu frame
        std::optional<double> playToRunMs;   ///< Play press to the first shown run frame after it
        FrameStats frames;
        /// The same by the scene each frame drew ("menu", "main"), for the scenes seen.
        std::map<std::string, FrameStats, std::less<>> byScene;
    };
    Summary Summarize() const;

    /// Writes the summary as JSON (null for what was not seen) with engine::OutputFile; false
    /// with `error` set.
    bool Write(const std::filesystem::path& file, std::string& error) const;

private:
    static FrameStats Stats(const std::vector<float>& frameMs);

    Clock::time_point processStart_;
    std::optional<Clock::time_point> firstShown_;
    std::optional<Clock::time_point> lastShown_;
    std::optional<Clock::time_point> playAt_;
    std::optional<double> startToMenuMs_;
    std::optional<double> playToRunMs_;
    std::vector<float> frameMs_;
    std::map<std::string, std::vector<float>, std::less<>> sceneFrameMs_;
};

} // namespace app
