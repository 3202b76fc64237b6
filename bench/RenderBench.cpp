// Frame cost of the run scene drawn offscreen by Mesa's software rasteriser, at three phone
// sizes: the run is built and stepped as a headless run does (the bot playing, an in-memory
// store), and after its first second each frame is drawn and read back. Beside every frame the
// same context draws a floor frame (a clear and one full-screen textured quad, also read back),
// so that the ratio shows the scene's own cost over what any frame of that size costs.
//
// Counters: p50_ms / p99_ms of the run frames, floor_p50_ms / floor_p99_ms of the floor frames,
// ratio (run p50 over floor p50), ratio_p99, draw_calls (most in one frame), draw_calls_mean,
// triangles (mean per frame) and triangles_max. cpu_ms / floor_cpu_ms / cpu_ratio are the
// medians of the process's CPU time per frame (all of llvmpipe's threads summed): on a busy
// machine the wall times stretch with the load, the CPU time much less. llvmpipe's threads are
// set to 2 unless LP_NUM_THREADS is already set.
//
//     LP_NUM_THREADS=2 blockrun_bench --benchmark_filter=RenderFrame --benchmark_repetitions=5

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "app/AutoplayBot.h"
#include "platform/Audio.h"
#include "platform/FrameLoop.h"
#include "platform/Input.h"
#include "platform/MemorySettingsStore.h"
#include "platform/Scene.h"
#include "platform/SceneManager.h"
#include "platform/SettingsStore.h"
#include "platform/Time.h"
#include "platform/UiSystem.h"
#include "render/FloorFrame.h"
#include "render/OffscreenContext.h"
#include "render/Renderer.h"
#include "scenes/MainScene.h"
#include "scenes/Scenes.h"
#include "state/RunState.h"

namespace {

constexpr int kFps = 60;
constexpr int kWarmFrames = kFps; // the first second: building, first merges, first texts
constexpr int kRecordedFrames = 300;

/// The run scene with the bot playing, over an in-memory store, in the state a fresh process
/// has it. The bot sees the 1080 x 1920 reference screen whatever size is drawn.
class BotRun {
public:
    explicit BotRun(std::uint32_t seed) {
        engine::SettingsStore::SetCurrent(&store_);
        engine::AudioBackend::SetCurrent(&audio_);
        ResetProcessState(seed);
        engine::Input::state().screenWidth = kScreenWidth;
        engine::Input::state().screenHeight = kScreenHeight;
        loop_.SetInputSource(&input_);
        loop_.SetInputHook([this](engine::Scene& scene) {
            ui_.ProcessPointer(scene, engine::Input::state());
            bot_.Look(scene, engine::Time::frameCount(), kScreenWidth, kScreenHeight);
        });
        scenes::RegisterScenes(scenes_);
        scenes_.LoadNow(scenes::kMainSceneIndex);
    }
    ~BotRun() {
        scenes_.UnloadAll();
        engine::AudioBackend::SetCurrent(nullptr);
        engine::SettingsStore::SetCurrent(nullptr);
        ResetProcessState(0);
    }
    BotRun(const BotRun&) = delete;
    BotRun& operator=(const BotRun&) = delete;

    void Step() { loop_.Step(1.0f / static_cast<float>(kFps)); }
    const engine::Scene* scene() const { return scenes_.activeScene(); }

private:
    static constexpr int kScreenWidth = 1080;
    static constexpr int kScreenHeight = 1920;

    engine::MemorySettingsStore store_;
    engine::RecordingAudioBackend audio_;
    engine::ScriptedInput input_{kScreenWidth, kScreenHeight};
    engine::UiSystem ui_;
    app::AutoplayBot bot_{input_};
    engine::SceneManager scenes_;
    engine::FrameLoop loop_{scenes_};
};

/// The value at fraction `q` of the sorted samples (nearest rank).
double Quantile(std::vector<double> samples, double q) {
    if (samples.empty()) return 0.0;
    std::sort(samples.begin(), samples.end());
    const auto rank = static_cast<std::size_t>(std::ceil(q * static_cast<double>(samples.size())));
    return samples[std::min(samples.size() - 1, rank > 0 ? rank - 1 : 0)];
}

double Milliseconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

/// CPU time of the whole process so far, in milliseconds.
double ProcessCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

void BM_RenderFrame(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    // Read by Mesa when the driver starts, which is the first context of the process.
    setenv("LP_NUM_THREADS", "2", 0);

    render::OffscreenContext context;
    if (!context.Init(width, height)) {
        state.SkipWithError(("no offscreen GL ES 3.0: " + context.error()).c_str());
        return;
    }
    {
        render::Renderer renderer;
        render::FloorFrame floor;
        std::string error;
        if (!renderer.Init(&error) || !floor.Init(&error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        BotRun run(1);
        if (!run.scene()) {
            state.SkipWithError("the run scene did not load");
            return;
        }
        const render::RenderTarget target{context.framebuffer(), width, height};
        std::vector<std::uint8_t> pixels;
        for (int i = 0; i < kWarmFrames; ++i) {
            run.Step();
            renderer.Render(*run.scene(), target);
            context.ReadRgba(pixels);
            floor.Draw(target);
            context.ReadRgba(pixels);
        }

        std::vector<double> frameMs, floorMs, frameCpu, floorCpu;
        for (auto* v : {&frameMs, &floorMs, &frameCpu, &floorCpu})
            v->reserve(kRecordedFrames);
        int drawCallsMax = 0;
        std::int64_t drawCallsSum = 0, trianglesSum = 0, trianglesMax = 0;
        using Clock = std::chrono::steady_clock;
        for (auto _ : state) {
            run.Step();
            const double c0 = ProcessCpuMs();
            const auto t0 = Clock::now();
            renderer.Render(*run.scene(), target);
            context.ReadRgba(pixels);
            const auto t1 = Clock::now();
            const double c1 = ProcessCpuMs();
            floor.Draw(target);
            context.ReadRgba(pixels);
            const auto t2 = Clock::now();
            const double c2 = ProcessCpuMs();
            frameCpu.push_back(c1 - c0);
            floorCpu.push_back(c2 - c1);
            benchmark::DoNotOptimize(pixels.data());
            state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
            frameMs.push_back(Milliseconds(t1 - t0));
            floorMs.push_back(Milliseconds(t2 - t1));
            const render::RenderStats& s = renderer.stats();
            drawCallsMax = std::max(drawCallsMax, s.drawCalls);
            drawCallsSum += s.drawCalls;
            trianglesSum += s.triangles;
            trianglesMax = std::max(trianglesMax, s.triangles);
        }

        const double n = static_cast<double>(frameMs.size());
        const double p50 = Quantile(frameMs, 0.5), p99 = Quantile(frameMs, 0.99);
        const double floorP50 = Quantile(floorMs, 0.5), floorP99 = Quantile(floorMs, 0.99);
        state.counters["p50_ms"] = p50;
        state.counters["p99_ms"] = p99;
        state.counters["floor_p50_ms"] = floorP50;
        state.counters["floor_p99_ms"] = floorP99;
        state.counters["ratio"] = floorP50 > 0.0 ? p50 / floorP50 : 0.0;
        state.counters["ratio_p99"] = floorP99 > 0.0 ? p99 / floorP99 : 0.0;
        const double cpu = Quantile(frameCpu, 0.5), floorCpuMs = Quantile(floorCpu, 0.5);
        state.counters["cpu_ms"] = cpu;
        state.counters["floor_cpu_ms"] = floorCpuMs;
        state.counters["cpu_ratio"] = floorCpuMs > 0.0 ? cpu / floorCpuMs : 0.0;
        state.counters["draw_calls"] = drawCallsMax;
        state.counters["draw_calls_mean"] = static_cast<double>(drawCallsSum) / n;
        state.counters["triangles"] = static_cast<double>(trianglesSum) / n;
        state.counters["triangles_max"] = static_cast<double>(trianglesMax);
        state.SetLabel(std::to_string(width) + "x" + std::to_string(height));
        context.Bind(); // the renderer's GL objects go while their context is current
    }
}

BENCHMARK(BM_RenderFrame)
    ->Args({540, 960})
    ->Args({720, 1280})
    ->Args({1080, 1920})
    ->Iterations(kRecordedFrames)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
