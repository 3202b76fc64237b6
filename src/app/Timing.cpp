/*
 * Gathers the times between shown frames and two waits, from process start to menu and from play
 * to run, then boils them down to statistics written as JSON. FrameShown feeds everything and
 * relies on calls in the order the frames were shown, as each interval runs from the previous
 * call's time. Summarize and Write only read what was gathered.
 */
#include "app/Timing.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "flow/Menu.h"
#include "platform/OutputFile.h"
#include "platform/Scene.h"

namespace app {

namespace {
double Ms(Timing::Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}
} // namespace

Timing::Timing(Clock::time_point processStart) : processStart_(processStart) {}

// False as well when the scene holds no Menu, so it can be asked of whichever scene is active.
bool Timing::PlayPressed(const engine::Scene& scene) {
    const Menu* menu = scene.FindObjectOfType<Menu>();
    return menu && menu->loading();
}

void Timing::FrameShown(std::string_view drawnScene, bool playPressed, Clock::time_point now) {
    if (!firstShown_) firstShown_ = now;
    if (!startToMenuMs_ && drawnScene == kMenuScene) startToMenuMs_ = Ms(now - processStart_);
    // Tested before the press is recorded below, so the wait can end at the earliest on the frame
    // after the one that reported the press. Only the first such wait is kept.
    if (playAt_ && !playToRunMs_ && drawnScene == kRunScene) playToRunMs_ = Ms(now - *playAt_);
    // The wait counts from the frame shown before the one reporting the press, so that frame's own
    // time is included. If no frame was shown earlier, it counts from now.
    if (playPressed && !playAt_) playAt_ = lastShown_.value_or(now);
    // The interval's start must lie past the settling time, so one that begins before the limit
    // and ends after it is left out.
    if (lastShown_ && *lastShown_ - *firstShown_ >= std::chrono::duration<double>(kSettleSeconds)) {
        const float ms = static_cast<float>(Ms(now - *lastShown_));
        frameMs_.push_back(ms);
        // The whole interval goes to the scene drawn at its end, so the load between two scenes
        // counts for the new one.
        auto scene = sceneFrameMs_.find(drawnScene);
        if (scene == sceneFrameMs_.end())
            scene = sceneFrameMs_.emplace(std::string(drawnScene), std::vector<float>()).first;
        scene->second.push_back(ms);
    }
    lastShown_ = now;
}

Timing::FrameStats Timing::Stats(const std::vector<float>& frameMs) {
    FrameStats f;
    if (frameMs.empty()) return f;
    std::vector<float> sorted = frameMs;
    std::sort(sorted.begin(), sorted.end());
    const std::size_t n = sorted.size();
    f.count = n;
    // An even count averages the middle pair: 10, 12, 14 and 40 give 13.
    f.medianMs = n % 2 ? sorted[n / 2] : 0.5 * (double(sorted[n / 2 - 1]) + sorted[n / 2]);
    // Nearest rank, ceil(0.99 n), in whole numbers so that 100 frames give rank 99 exactly.
    const std::size_t rank = (99 * n + 99) / 100;
    // Ranks start at 1, hence the minus one. A single frame gives rank 1 and ten frames give rank
    // 10, the slowest, so the index stays inside the list.
    f.p99Ms = sorted[rank - 1];
    f.maxMs = sorted.back();
    double total = 0.0;
    for (float ms : sorted)
        total += ms;
    // Frames over total time, not the mean of each frame's rate: 10, 10 and 40 ms give 3000 / 60 =
    // 50.
    f.fps = total > 0.0 ? 1000.0 * static_cast<double>(n) / total : 0.0;
    return f;
}

Timing::Summary Timing::Summarize() const {
    Summary s;
    s.startToMenuMs = startToMenuMs_;
    s.playToRunMs = playToRunMs_;
    s.frames = Stats(frameMs_);
    for (const auto& [scene, frameMs] : sceneFrameMs_)
        s.byScene.emplace(scene, Stats(frameMs));
    return s;
}

bool Timing::Write(const std::filesystem::path& file, std::string& error) const {
    const Summary s = Summarize();
    auto orNull = [](const std::optional<double>& v) {
        return v ? nlohmann::json(*v) : nlohmann::json(nullptr);
    };
    auto framesJson = [](const FrameStats& f) {
        nlohmann::json frames = {{"count", f.count}};
        if (f.count > 0) {
            frames["median_ms"] = f.medianMs;
            frames["p99_ms"] = f.p99Ms;
            frames["max_ms"] = f.maxMs;
            frames["fps"] = f.fps;
        } else {
            // With no frames the keys stay, as null, so that a reader does not take 0 for a
            // measured time.
            for (const char* key : {"median_ms", "p99_ms", "max_ms", "fps"})
                frames[key] = nullptr;
        }
        return frames;
    };
    nlohmann::json frames = framesJson(s.frames);
    nlohmann::json byScene = nlohmann::json::object();
    for (const auto& [scene, f] : s.byScene)
        byScene[scene] = framesJson(f);
    const nlohmann::json j = {
        {"start_to_menu_ms", orNull(s.startToMenuMs)},
        {"play_to_run_ms", orNull(s.playToRunMs)},
        {"frames", frames},
        {"scene_frames", byScene},
    };
    if (engine::OutputFile::Write(file, j.dump(2) + '\n', error)) return true;
    error = "timing file: " + error;
    return false;
}

} // namespace app
