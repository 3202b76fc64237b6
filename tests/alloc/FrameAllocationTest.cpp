// A run of scene "main" played by the autoplay bot must not touch the heap once it has settled:
// the allocation counter replaces every global allocation function and, while a frame is
// watched, the first allocation is recorded with the frame it happened in. With
// BLOCKRUN_ALLOC_BACKTRACE=1 in the environment the call stack of that allocation is printed as
// well.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "AllocationCounter.h"
#include "app/HeadlessRun.h"
#include "app/Options.h"
#include "scenes/Scenes.h"
#include "state/ControllerState.h"

namespace {

// Frames before watching: the scene loads, lays its track and the run starts.
constexpr int kWarmupFrames = 300;
// Frames watched: about a minute of play, dozens of blocks laid and released.
constexpr int kWatchedFrames = 4000;

struct DataDir {
    DataDir() {
        char pattern[] = "/tmp/blockrun-alloc-XXXXXX";
        if (!mkdtemp(pattern)) throw std::runtime_error("cannot make a data directory");
        path = pattern;
    }
    ~DataDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::filesystem::path path;
};

// Plays seed `seed` with the bot, the runner held at `speed` when that is positive, and returns
// the first watched frame that allocated (0 for none) with what it allocated.
struct Outcome {
    std::int64_t frame = 0;
    std::size_t size = 0;
    std::int64_t watched = 0; // frames watched before an allocation or a game over
};

Outcome Play(std::uint64_t seed, float speed) {
    const char* flag = std::getenv("BLOCKRUN_ALLOC_BACKTRACE");
    const bool backtrace = flag && *flag && std::string(flag) != "0";
    DataDir dir;
    app::Options options;
    options.headless = true;
    options.scene = "main";
    options.fps = 60;
    options.seed = seed;
    options.autoplay = true;
    options.dataDir = dir.path;
    app::HeadlessRun run(options, scenes::RegisterScenes);
    const auto opened = run.Open();
    if (!opened.ok()) throw std::runtime_error(opened.error);

    Outcome out;
    for (int i = 0; i < kWarmupFrames + kWatchedFrames; ++i) {
        if (speed > 0.0f) ControllerState::speed = speed;
        const bool watch = i >= kWarmupFrames;
        if (watch) alloc_count::Start(backtrace);
        run.StepFrame();
        const long long allocations = watch ? alloc_count::Stop() : 0;
        if (allocations > 0) {
            out.frame = run.frames();
            out.size = alloc_count::First().size;
            if (backtrace) {
                std::fprintf(stderr, "first allocation (%zu bytes) in frame %lld:\n", out.size,
                             static_cast<long long>(out.frame));
                alloc_count::PrintFirstStack();
            }
            return out;
        }
        if (watch) ++out.watched;
        if (ControllerState::iDie) break; // a game over ends the steady run
    }
    return out;
}

} // namespace

TEST(FrameAllocationTest, SettledRunAllocatesNothingInAnyFrame) {
    struct Case {
        std::uint64_t seed;
        float speed; // 0: the run's own speed
    };
    // Seeds whose bot survives the watched frames: a game over is no steady frame (it saves the
    // totals and the run's replay). Seed 5 touches the screen first at the end of the warm-up.
    // The runner held at the top speed is left to the bench: the bot does not last the warm-up
    // there.
    for (const Case& c : {Case{2, 0.0f}, Case{5, 0.0f}, Case{7, 0.0f}}) {
        const Outcome o = Play(c.seed, c.speed);
        EXPECT_EQ(o.frame, 0) << "seed " << c.seed << " speed " << c.speed << ": frame " << o.frame
                              << " allocated (first: " << o.size
                              << " bytes); BLOCKRUN_ALLOC_BACKTRACE=1 prints where";
        // A run that ended early would prove little.
        if (o.frame == 0) {
            EXPECT_EQ(o.watched, kWatchedFrames) << "seed " << c.seed << " ended in a game over";
        }
    }
}
