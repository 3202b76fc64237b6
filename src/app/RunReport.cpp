/*
 * Turns a filled report into a JSON object and saves it as indented text with a closing newline.
 * Write builds the object anew through ToJson, so the file holds the fields as they stand at that
 * call.
 */
#include "app/RunReport.h"

#include <nlohmann/json.hpp>

#include "platform/OutputFile.h"

namespace app {

nlohmann::json RunReport::ToJson() const {
    nlohmann::json j;
    j["scene"] = scene;
    j["end_scene"] = endScene;
    j["seed"] = seed;
    j["fps"] = fps;
    j["autoplay"] = autoplay;
    j["frames"] = frames;
    j["seconds"] = seconds;
    j["distance"] = distance;
    j["speed"] = speed;
    j["coins_run"] = coinsRun;
    j["lives"] = lives;
    j["coins_saved"] = coinsSaved;
    j["high_score"] = highScore;
    j["dead"] = dead;
    j["game_over"] = gameOver;
    j["lane_x"] = laneX;
    j["y"] = y;
    j["deaths"] = deaths;
    j["revives"] = revives;
    // Set before the loop so that a run without pickups still has the key, as {}.
    j["pickups"] = nlohmann::json::object();
    for (const auto& [tag, count] : pickups) j["pickups"][tag] = count;
    j["swipes"] = swipes;
    // The key stays in the report with null when there was no death, which keeps that apart from a
    // death at 0 seconds.
    j["first_death_seconds"] = firstDeathSeconds ? nlohmann::json(*firstDeathSeconds) : nlohmann::json(nullptr);
    j["first_death_distance"] = firstDeathDistance ? nlohmann::json(*firstDeathDistance) : nlohmann::json(nullptr);
    j["restarts"] = restarts;
    j["state_hashes"] = stateHashes;
    // Memory figures differ from run to run, so they appear only when asked for and the reports
    // of two equal runs stay equal.
    if (!rssKb.empty()) j["rss_kb"] = rssKb;
    if (peakRssKb) j["peak_rss_kb"] = *peakRssKb;
    return j;
}

bool RunReport::Write(const std::filesystem::path& path, std::string& error) const {
    if (engine::OutputFile::Write(path, ToJson().dump(2) + '\n', error)) return true;
    // The prefix goes in front of the reason OutputFile left in the same string.
    error = "report: " + error;
    return false;
}

} // namespace app
