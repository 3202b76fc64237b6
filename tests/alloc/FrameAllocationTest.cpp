// A run of scene "main" played by the autoplay bot must not touch the heap once it has settled:
// every global allocation function is replaced here and, while a frame is watched, the first
// allocation is recorded with the frame it happened in. With BLOCKRUN_ALLOC_BACKTRACE=1 in the
// environment the call stack of that allocation is printed as well.

#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <string>

#include <gtest/gtest.h>

#include "app/HeadlessRun.h"
#include "app/Options.h"
#include "scenes/Scenes.h"
#include "state/ControllerState.h"

namespace {

std::atomic<bool> gWatching{false};
std::atomic<long long> gAllocations{0};
bool gBacktrace = false;
// The first allocation seen while watching: its size and call stack.
std::size_t gFirstSize = 0;
void* gFirstStack[48];
int gFirstDepth = 0;

void Note(std::size_t size) {
    if (!gWatching.load(std::memory_order_relaxed)) return;
    if (gAllocations.fetch_add(1, std::memory_order_relaxed) != 0) return;
    gFirstSize = size;
    // backtrace() must not allocate here: it was called once before watching started, which
    // loads what it needs.
    gWatching.store(false, std::memory_order_relaxed);
    if (gBacktrace) gFirstDepth = backtrace(gFirstStack, 48);
    gWatching.store(true, std::memory_order_relaxed);
}

void* Allocate(std::size_t size) {
    Note(size);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

void* AllocateAligned(std::size_t size, std::align_val_t align) {
    Note(size);
    const auto a = static_cast<std::size_t>(align);
    const std::size_t rounded = ((size ? size : 1) + a - 1) / a * a;
    if (void* p = std::aligned_alloc(a, rounded)) return p;
    throw std::bad_alloc();
}

} // namespace

void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new(std::size_t size, std::align_val_t a) {
    return AllocateAligned(size, a);
}
void* operator new[](std::size_t size, std::align_val_t a) {
    return AllocateAligned(size, a);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}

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
    gBacktrace = flag && *flag && std::string(flag) != "0";
    if (gBacktrace) {
        void* warm[4];
        backtrace(warm, 4);
    }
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
        gAllocations.store(0, std::memory_order_relaxed);
        gFirstDepth = 0;
        gWatching.store(watch, std::memory_order_relaxed);
        run.StepFrame();
        gWatching.store(false, std::memory_order_relaxed);
        if (watch && gAllocations.load(std::memory_order_relaxed) > 0) {
            out.frame = run.frames();
            out.size = gFirstSize;
            if (gFirstDepth > 0) {
                std::fprintf(stderr, "first allocation (%zu bytes) in frame %lld:\n", gFirstSize,
                             static_cast<long long>(out.frame));
                backtrace_symbols_fd(gFirstStack, gFirstDepth, STDERR_FILENO);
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
    for (const Case& c : {Case{2, 0.0f}, Case{5, 0.0f}}) {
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
