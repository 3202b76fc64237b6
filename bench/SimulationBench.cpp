// Simulation cost of the run scene as the headless program steps it: scene "main" with the
// autoplay bot, one frame per iteration at 60 frames per second, at the start speed and with
// the runner held at the top speed. Counters give the heap allocations per frame, apart for
// frames in which the track lays a block, frames in which the runner picks something up (the
// coin total or a pickup counter moved) and the other frames, and the median and 99th
// percentile of the frame time. A second bench times the same kind of frames without the bot's
// own thinking: the bot's sessions are recorded untimed and their input played back into the
// same seeds at the same speed hold. A third steps the first one's frames and tells what the
// frames at or over the 99th percentile did.

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <time.h>

#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "app/AutoplayBot.h"
#include "app/HeadlessRun.h"
#include "app/Options.h"
#include "app/PickupCounter.h"
#include "app/ReplayPlayer.h"
#include "app/StateHash.h"
#include "platform/Animation.h"
#include "platform/Scene.h"
#include "replay/Recording.h"
#include "runner/Controller.h"
#include "scenes/Scenes.h"
#include "state/Common.h"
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

    /// Items the runner has picked up so far in this scene, of every kind, or of every kind
    /// but coins.
    long long pickups(bool coins = true) const {
        const engine::Scene* scene = run_->scene();
        const app::PickupCounter* counter = scene ? scene->FindObjectOfType<app::PickupCounter>() : nullptr;
        long long n = 0;
        if (counter) {
            for (const auto& [tag, count] : counter->counts())
                n += coins || tag != tags::kCoin ? count : 0;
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

/// Replaces `run` with a fresh run of the next seed, played through the warm-up frames with the
/// runner held at `speed`.
void OpenWarmedUp(std::unique_ptr<Run>& run, std::uint64_t& seed, float speed) {
    run.reset();
    run = std::make_unique<Run>(seed++);
    for (int i = 0; i < kWarmupFrames; ++i) {
        ControllerState::speed = speed;
        run->run().StepFrame();
    }
}

/// Argument 0: the runner held at the start speed, 1: held at the top speed.
void BM_RunFrame(benchmark::State& state) {
    const float speed = state.range(0) != 0 ? kTopSpeed : kStartSpeed;
    std::uint64_t seed = 2;
    std::unique_ptr<Run> run;
    auto open = [&] { OpenWarmedUp(run, seed, speed); };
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

/// What may have made a frame slow: the kinds of work that happen in some frames only, and
/// the machine taking the core away (the frame's wall time well over its thread's cpu time).
enum Trait : unsigned {
    kBlockLaid,     // the track laid a block
    kNoPhysicsStep, // the frame ran no fixed step (one frame in six at 60 frames per second)
    kTwoSteps,      // two or more fixed steps
    kPickup,        // the coin total or a pickup counter moved
    kPowerUp,       // a pickup other than a coin
    kJumpOrRoll,    // a jump or a roll began or ended (a landing ends a jump)
    kLaneChange,    // the runner's target lane changed
    kBotPlanned,    // the bot scanned the lanes and planned (else it waited on its swipe)
    kBotSwiped,     // the bot started a swipe
    kBotRevive,     // the bot looked at the UI for the revive offer
    kGameOver,      // the runner died or came back, the revive shield or game-over sequence moved
    kCompact,       // the scene closed up its behaviours' or animations' lists
    kAnimStarted,   // more animations play after the frame than before
    kHashHeavy,     // the state hash of the frame's end took over twice its median time
    kPreempted,     // wall time over cpu time by 5 us or more: the core was taken away
    kTraitCount
};
constexpr std::array<const char*, kTraitCount> kTraitNames = {"block laid",
                                                              "no physics step",
                                                              "two physics steps",
                                                              "pickup",
                                                              "pickup not a coin",
                                                              "jump/roll start or end",
                                                              "lane change",
                                                              "bot planned",
                                                              "bot swiped",
                                                              "bot revive look",
                                                              "game over/revive",
                                                              "scene compact",
                                                              "animation started",
                                                              "state hash heavy",
                                                              "preempted (wall-cpu >= 5 us)"};

double ThreadCpuMicros() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) * 1e-3;
}

std::size_t PlayingAnimations(const engine::Scene& scene) {
    std::size_t n = 0;
    for (const engine::Animation* a : scene.animations())
        n += a && a->isPlaying() ? 1 : 0;
    return n;
}

/// BM_RunFrame's frames (same seeds, speed hold and restarts), each one's traits noted beside
/// its wall and cpu time; at the end, how often each trait shows among the frames at or over
/// the wall-time p99 against among all frames, and how many of those frames show none of the
/// game's occasional work (printed as a table on stderr, the tail's counts also as counters).
/// Noting the traits costs work between the frames, so the times here run a little above
/// BM_RunFrame's. Argument 0: the start speed, 1: held at the top speed.
void BM_RunFrameTail(benchmark::State& state) {
    const float speed = state.range(0) != 0 ? kTopSpeed : kStartSpeed;
    std::uint64_t seed = 2;
    std::unique_ptr<Run> run;
    auto open = [&] { OpenWarmedUp(run, seed, speed); };
    open();
    struct Frame {
        double wall = 0.0, cpu = 0.0, hash = 0.0;
        unsigned traits = 0;
    };
    std::vector<Frame> frames;
    frames.reserve(static_cast<std::size_t>(state.max_iterations));
    for (auto _ : state) {
        state.PauseTiming();
        if (ControllerState::iDie) open(); // as BM_RunFrame: a fresh run after a death
        ControllerState::speed = speed;
        engine::Scene* scene = run->run().scene();
        const Controller* runner = scene->FindObjectOfType<Controller>();
        const app::AutoplayBot* bot = run->run().bot();
        const auto blocks = run->newestBlocks();
        const auto coins = GameControllState::coin;
        const long long pickups = run->pickups(), powerUps = run->pickups(false);
        const bool jump = ControllerState::iJump, roll = ControllerState::iRoll, die = ControllerState::iDie,
                   saveMe = GameControllState::SaveMe, loadS = GameControllState::loadS;
        const float lane = runner ? runner->lane() : 0.0f;
        const std::int64_t plans = bot->plans(), looks = bot->reviveLooks();
        const int swipes = bot->swipes();
        const std::size_t behaviours = scene->behaviours().size(), animations = scene->animations().size();
        const std::size_t playing = PlayingAnimations(*scene);
        state.ResumeTiming();

        const double cpuStart = ThreadCpuMicros();
        const auto start = std::chrono::steady_clock::now();
        TimedStep(run->run());
        const auto end = std::chrono::steady_clock::now();
        const double cpuEnd = ThreadCpuMicros();

        state.PauseTiming();
        Frame f;
        f.wall = std::chrono::duration<double, std::micro>(end - start).count();
        f.cpu = cpuEnd - cpuStart;
        auto mark = [&](Trait t, bool on) { f.traits |= on ? 1u << t : 0u; };
        engine::Scene* after = run->run().scene();
        const bool sameScene = after == scene;
        mark(kBlockLaid, sameScene && run->newestBlocks() != blocks);
        mark(kNoPhysicsStep, run->run().lastPhysicsSteps() == 0);
        mark(kTwoSteps, run->run().lastPhysicsSteps() >= 2);
        mark(kPickup, sameScene && (GameControllState::coin != coins || run->pickups() != pickups));
        mark(kPowerUp, sameScene && run->pickups(false) != powerUps);
        mark(kJumpOrRoll, ControllerState::iJump != jump || ControllerState::iRoll != roll);
        mark(kLaneChange, sameScene && runner && runner->lane() != lane);
        mark(kBotPlanned, bot->plans() != plans);
        mark(kBotSwiped, bot->swipes() != swipes);
        mark(kBotRevive, bot->reviveLooks() != looks);
        mark(kGameOver, !sameScene || ControllerState::iDie != die || GameControllState::SaveMe != saveMe ||
                            GameControllState::loadS != loadS);
        mark(kCompact, sameScene && (after->behaviours().size() < behaviours ||
                                     after->animations().size() < animations));
        mark(kAnimStarted, sameScene && PlayingAnimations(*after) > playing);
        mark(kPreempted, f.wall - f.cpu >= 5.0);
        // The hash the recorder took at the frame's end, taken again and timed: its cost
        // follows the number of objects in the game.
        const auto hashStart = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(app::StateHash::OfRun(*after));
        f.hash =
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - hashStart).count();
        frames.push_back(f);
        state.ResumeTiming();
    }
    run.reset();
    if (frames.empty()) return;

    auto quantile = [](std::vector<double> v, double q) {
        std::sort(v.begin(), v.end());
        return v[std::min(v.size() - 1, static_cast<std::size_t>(q * static_cast<double>(v.size())))];
    };
    std::vector<double> walls, cpus, hashes;
    for (const Frame& f : frames) {
        walls.push_back(f.wall);
        cpus.push_back(f.cpu);
        hashes.push_back(f.hash);
    }
    const double p99 = quantile(walls, 0.99), cpuP99 = quantile(cpus, 0.99);
    const double hashMedian = quantile(hashes, 0.5);
    for (Frame& f : frames)
        f.traits |= f.hash > 2.0 * hashMedian ? 1u << kHashHeavy : 0u;

    // The occasional work of the game itself: a tail frame with none of it (and not taken
    // away from the core) is not explained by the traits above.
    constexpr unsigned kGameWork = 1u << kBlockLaid | 1u << kTwoSteps | 1u << kPickup | 1u << kPowerUp |
                                   1u << kJumpOrRoll | 1u << kLaneChange | 1u << kBotSwiped |
                                   1u << kBotRevive | 1u << kGameOver | 1u << kCompact | 1u << kAnimStarted |
                                   1u << kHashHeavy;
    std::array<long long, kTraitCount> inTail{}, inAll{};
    long long tail = 0, unexplained = 0, noiseOnly = 0, cpuTail = 0;
    std::vector<double> tailGaps;
    for (const Frame& f : frames) {
        for (unsigned t = 0; t < kTraitCount; ++t)
            inAll[t] += (f.traits >> t) & 1u;
        if (f.wall < p99) continue;
        ++tail;
        tailGaps.push_back(f.wall - f.cpu);
        if (f.cpu >= cpuP99) ++cpuTail;
        for (unsigned t = 0; t < kTraitCount; ++t)
            inTail[t] += (f.traits >> t) & 1u;
        if ((f.traits & kGameWork) == 0) {
            if (f.traits & (1u << kPreempted))
                ++noiseOnly;
            else
                ++unexplained;
        }
    }
    std::fprintf(stderr,
                 "speed %.1f: %lld frames, wall p99 %.1f us (cpu p99 %.1f us), %lld frames at or over it\n",
                 static_cast<double>(speed), static_cast<long long>(frames.size()), p99, cpuP99, tail);
    // Each tail frame also goes to the first of its traits in this order, so that the shares
    // add up: the machine first, then the rarer and heavier kinds of work.
    constexpr std::array<Trait, 12> kOrder = {kPreempted,  kGameOver,  kBlockLaid, kPowerUp,
                                              kPickup,     kCompact,   kHashHeavy, kJumpOrRoll,
                                              kLaneChange, kBotSwiped, kBotRevive, kAnimStarted};
    std::array<long long, kTraitCount> firstInTail{};
    for (const Frame& f : frames) {
        if (f.wall < p99) continue;
        for (const Trait t : kOrder) {
            if ((f.traits >> t) & 1u) {
                ++firstInTail[t];
                break;
            }
        }
    }
    std::fprintf(stderr, "  %-30s %6s %6s %6s %10s\n", "trait", "tail", "first", "all", "median us");
    for (unsigned t = 0; t < kTraitCount; ++t) {
        std::vector<double> with;
        for (const Frame& f : frames)
            if ((f.traits >> t) & 1u) with.push_back(f.wall);
        std::fprintf(stderr, "  %-30s %6lld %6lld %5.1f%% %10.1f\n", kTraitNames[t], inTail[t],
                     firstInTail[t],
                     100.0 * static_cast<double>(inAll[t]) / static_cast<double>(frames.size()),
                     with.empty() ? 0.0 : quantile(with, 0.5));
    }
    std::fprintf(stderr, "  tail frames over the cpu p99 too: %lld; wall-cpu in the tail: median %.1f us\n",
                 cpuTail, quantile(tailGaps, 0.5));
    std::fprintf(stderr,
                 "  tail frames without the game's occasional work: %lld preempted, %lld unexplained\n",
                 noiseOnly, unexplained);
    state.counters["p99 us"] = p99;
    state.counters["cpu p99 us"] = cpuP99;
    state.counters["tail frames"] = static_cast<double>(tail);
    state.counters["tail block"] = static_cast<double>(inTail[kBlockLaid]);
    state.counters["tail preempted"] = static_cast<double>(inTail[kPreempted]);
    state.counters["tail noise only"] = static_cast<double>(noiseOnly);
    state.counters["tail unexplained"] = static_cast<double>(unexplained);
}
BENCHMARK(BM_RunFrameTail)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Iterations(5000);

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
