#pragma once
// What a headless run reports at its end, as JSON: the run state and the character's position,
// the deaths, revives and pickups seen during the run, the saved totals afterwards, the state
// hashes taken along the way and, for long runs, the process's resident memory.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace app {

/// Frames between two state hashes of a report.
inline constexpr std::int64_t kStateHashFrames = 60;

struct RunReport {
    std::string scene;                ///< name of the scene the run started in
    std::string endScene;             ///< name of the scene active at the end
    std::uint64_t seed = 0;           ///< seed of the random source
    int fps = 0;                      ///< frames per second of the fixed frame time
    bool autoplay = false;            ///< the bot played
    std::int64_t frames = 0;          ///< frames stepped
    double seconds = 0.0;             ///< game seconds passed (stands still while paused)
    float distance = 0.0f;            ///< the run's distance score
    float speed = 0.0f;               ///< forward speed factor at the end
    std::int32_t coinsRun = 0;        ///< coins picked up in the run
    std::int32_t lives = 0;           ///< saved lives at the end
    std::int32_t coinsSaved = 0;      ///< saved coin total at the end
    float highScore = 0.0f;           ///< saved best distance at the end
    bool dead = false;                ///< the character is dead at the end
    bool gameOver = false;            ///< the game-over panel is showing
    float laneX = 0.0f;               ///< the character's x (the lanes lie at -2, 0, +2)
    float y = 0.0f;                   ///< the character's height
    int deaths = 0;                   ///< times the character died
    int revives = 0;                  ///< deaths undone by the revive button
    std::map<std::string, int> pickups; ///< items picked up, by tag
    int swipes = 0;                   ///< swipes the bot made
    /// Game seconds and distance at the first death; absent when the character never died.
    std::optional<double> firstDeathSeconds;
    std::optional<float> firstDeathDistance;
    int restarts = 0;                 ///< runs restarted after a game over (--soak)
    /// Hash of the run state every kStateHashFrames frames, as 16 hex digits each.
    std::vector<std::string> stateHashes;
    /// Resident memory in KiB, sampled every minute of game time (--soak); empty otherwise.
    std::vector<std::int64_t> rssKb;
    /// Peak resident memory of the process in KiB at the end (--soak); absent otherwise.
    std::optional<std::int64_t> peakRssKb;

    /// The report as a JSON object (fields in snake_case).
    nlohmann::json ToJson() const;
    /// Writes the JSON, indented, to `path` with engine::OutputFile (a reader never sees half a
    /// report, and what is not a regular file is never replaced). False with `error` set when
    /// it could not be written.
    bool Write(const std::filesystem::path& path, std::string& error) const;
};

} // namespace app
