// Simulation cost of the run scene as the headless program steps it: scene "main" with the
// autoplay bot, one frame per iteration at 60 frames per second, at the start speed and with
// the runner held at the top speed. Counters give the heap allocations per frame, apart for
// frames in which the track lays a block, frames in which the runner picks something up (the
// coin total or a pickup counter moved) and the other frames, and the median and 99th
// percentile of the frame time. A second bench times the same kind of frames without the bot's
// own thinking: the bot's sessions are recorded untimed and their input played back into the
// same seeds at the same speed hold.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "app/HeadlessRun.h"
#include "app/Options.h"
#include "app/PickupCounter.h"
#include "app/ReplayPlayer.h"
#include "platform/Scene.h"
#include "replay/Recording.h"
#include "scenes/Scenes.h"
#include "state/ControllerState.h"
#include "state/GameControllState.h"
#include "world/Generation.h"

namespace {

// The runner's speed factor as a run begins and its ceiling.
constexpr float kStartSpeed = 2.9f;
constexpr float kTopSpeed = 30.0f;
// Frames stepped before measuring: the first frames lay the whole track and start the run.
constexpr int kWarmupFrames = 120;

// One timed frame, kept out of line so that a profiler can count the timed frames alone
// (valgrind --tool=callgrind --toggle-collect='*TimedStep*'), without the warm-ups.
[[gnu::noinline]] void TimedStep(app::HeadlessRun& run) {
    run.StepFrame();
}
[[gnu::noinline]] void TimedStep(app::ReplayPlayer& player) {
    player.StepFrame();
}

/// A headless run of scene "main" with the bot over a data directory of its own.
class Run {
public:
    explicit Run(std::uint64_t seed) {
        char pattern[] = "/tmp/blockrun-bench-XXXXXX";
        if (!mkdtemp(pattern)) throw std::runtime_error("cannot make a data directory");
        dir_ = pattern;
        app::Options options;
        options.headless = true;
        options.scene = "main";
        options.fps = 60;
        options.seed = seed;
        options.autoplay = true;
        options.dataDir = dir_;
        run_ = std::make_unique<app::HeadlessRun>(options, scenes::RegisterScenes);
        const auto opened = run_->Open();
        if (!opened.ok()) throw std::runtime_error(opened.error);
    }
    ~Run() {
        run_.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    app::HeadlessRun& run() { return *run_; }

    /// The newest block of each chain, which changes exactly when the track lays one.
    std::pair<engine::ObjectId, engine::ObjectId> newestBlocks() const {
        const engine::Scene* scene = run_->scene();
        const Generation* g = scene ? scene->FindObjectOfType<Generation>() : nullptr;
        if (!g) return {};
        return {g->buildings.empty() ? engine::ObjectId{} : g->buildings.back(),
                g->obstracles.empty() ? engine::ObjectId{} : g->obstracles.back()};
    }

    /// Items the runner has picked up so far in this scene, of every kind.
    long long pickups() const {
        const engine::Scene* scene = run_->scene();
        const app::PickupCounter* counter = scene ? scene->FindObjectOfType<app::PickupCounter>() : nullptr;
        long long n = 0;
        if (counter) {
            for (const auto& [tag, count] : counter->counts())
                n += count;
        }
        return n;
    }

private:
    std::filesystem::path dir_;
    std::unique_ptr<app::HeadlessRun> run_;
};

/// The median and the 99th percentile of single frames' wall times, as the bench's counters.
void CountFrameTimes(benchmark::State& state, std::vector<double>& frameMicros) {
    if (frameMicros.empty()) return;
    std::sort(frameMicros.begin(), frameMicros.end());
    const auto at = [&](double q) {
        return frameMicros[std::min(frameMicros.size() - 1,
                                    static_cast<std::size_t>(q * static_cast<double>(frameMicros.size())))];
    };
    state.counters["median us"] = at(0.5);
    state.counters["p99 us"] = at(0.99);
}

/// Argument 0: the runner held at the start speed, 1: held at the top speed.
void BM_RunFrame(benchmark::State& state) {
    const float speed = state.range(0) != 0 ? kTopSpeed : kStartSpeed;
    std::uint64_t seed = 2;
    std::unique_ptr<Run> run;
    auto open = [&] {
        run.reset();
        run = std::make_unique<Run>(seed++);
        for (int i = 0; i < kWarmupFrames; ++i) {
            ControllerState::speed = speed;
            run->run().StepFrame();
        }
    };
    open();

    long long blockFrames = 0, blockAllocations = 0, plainFrames = 0, plainAllocations = 0;
    long long pickupFrames = 0, pickupAllocations = 0;
    long long restarts = 0;
    // Wall time of each timed frame (steady clock, the frame alone), for the percentiles.
    std::vector<double> frameMicros;
    frameMicros.reserve(static_cast<std::size_t>(state.max_iterations));
    std::vector<double> blockMicros; // the frames that lay a block, on their own
    blockMicros.reserve(static_cast<std::size_t>(state.max_iterations));
    for (auto _ : state) {
        // A dead runner costs next to nothing per frame: measure a fresh run instead.
        if (ControllerState::iDie) {
            state.PauseTiming();
            open();
            ++restarts;
            state.ResumeTiming();
        }
        ControllerState::speed = speed;
        const auto before = run->newestBlocks();
        const engine::Scene* sceneBefore = run->run().scene();
        const auto coinsBefore = GameControllState::coin;
        const long long pickupsBefore = run->pickups();
        alloc_count::Start();
        const auto start = std::chrono::steady_clock::now();
        TimedStep(run->run());
        const auto end = std::chrono::steady_clock::now();
        const long long allocations = alloc_count::Stop();
        frameMicros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
        if (run->run().scene() != sceneBefore) continue; // a scene load is neither kind of frame
        if (GameControllState::coin != coinsBefore || run->pickups() != pickupsBefore) {
            ++pickupFrames;
            pickupAllocations += allocations;
        }
        if (run->newestBlocks() != before) {
            ++blockFrames;
            blockAllocations += allocations;
            blockMicros.push_back(frameMicros.back());
        } else {
            ++plainFrames;
            plainAllocations += allocations;
        }
    }
    auto ratio = [](long long a, long long b) {
        return b ? static_cast<double>(a) / static_cast<double>(b) : 0.0;
    };
    state.counters["allocs/plain frame"] = ratio(plainAllocations, plainFrames);
    state.counters["allocs/block frame"] = ratio(blockAllocations, blockFrames);
    state.counters["allocs/pickup frame"] = ratio(pickupAllocations, pickupFrames);
    state.counters["pickup frames"] = static_cast<double>(pickupFrames);
    CountFrameTimes(state, frameMicros);
    if (!blockMicros.empty()) {
        std::nth_element(blockMicros.begin(), blockMicros.begin() + blockMicros.size() / 2,
                         blockMicros.end());
        state.counters["block median us"] = blockMicros[blockMicros.size() / 2];
    }
    state.counters["block frames"] = static_cast<double>(blockFrames);
    state.counters["plain frames"] = static_cast<double>(plainFrames);
    state.counters["restarts"] = static_cast<double>(restarts);
    run.reset();
}
BENCHMARK(BM_RunFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Iterations(5000);

/// The session BM_RunFrame times for one seed, played by the bot untimed: the warm-up frames,
/// then frames until the runner dies or `frames` more have run, each with the speed held.
replay::Recording RecordSession(std::uint64_t seed, float speed, std::int64_t frames) {
    Run run(seed);
    for (int i = 0; i < kWarmupFrames; ++i) {
        ControllerState::speed = speed;
        run.run().StepFrame();
    }
    for (std::int64_t i = 0; i < frames && !ControllerState::iDie; ++i) {
        ControllerState::speed = speed;
        run.run().StepFrame();
    }
    return *run.run().recording();
}

/// The game without the bot: BM_RunFrame's frames (same seeds, same speed hold, same restarts
/// after a death) with the bot's recorded input and revive taps played back instead of the bot
/// looking and planning. Each session is recorded untimed first; the playback checks every
/// frame's state hash against the recording ("hash mismatches" counts the sessions that went
/// another way, which must be none for the figures to be of the same frames).
/// Argument 0: the start speed, 1: held at the top speed.
void BM_RunFrameGame(benchmark::State& state) {
    const float speed = state.range(0) != 0 ? kTopSpeed : kStartSpeed;
    const std::int64_t total = static_cast<std::int64_t>(state.max_iterations);
    std::uint64_t seed = 2;
    std::int64_t timed = 0;
    long long sessions = 0, mismatches = 0;
    std::unique_ptr<app::ReplayPlayer> player;
    auto finish = [&] {
        if (player && player->firstDifference()) ++mismatches;
        player.reset();
    };
    auto open = [&] {
        finish();
        for (;;) {
            replay::Recording rec = RecordSession(seed++, speed, total - timed);
            if (rec.FrameCount() <= kWarmupFrames) continue; // died in the warm-up: nothing to time
            player = std::make_unique<app::ReplayPlayer>(std::move(rec), scenes::RegisterScenes);
            std::string error;
            if (!player->Open(error)) throw std::runtime_error(error);
            for (int i = 0; i < kWarmupFrames; ++i) {
                ControllerState::speed = speed;
                player->StepFrame();
            }
            ++sessions;
            return;
        }
    };
    std::vector<double> frameMicros;
    frameMicros.reserve(static_cast<std::size_t>(total));
    for (auto _ : state) {
        if (!player || player->done()) {
            state.PauseTiming();
            open();
            state.ResumeTiming();
        }
        ControllerState::speed = speed;
        const auto start = std::chrono::steady_clock::now();
        TimedStep(*player);
        const auto end = std::chrono::steady_clock::now();
        frameMicros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
        ++timed;
    }
    finish();
    CountFrameTimes(state, frameMicros);
    state.counters["sessions"] = static_cast<double>(sessions);
    state.counters["hash mismatches"] = static_cast<double>(mismatches);
}
BENCHMARK(BM_RunFrameGame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Iterations(5000);

} // namespace
