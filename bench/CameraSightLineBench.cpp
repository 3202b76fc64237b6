// The camera's sight line to the runner, one late entry per frame, on a track of solid blocks
// at the run scene's scale: with nothing in the way, and with a board the runner has just
// rolled under standing in every sight ray.

#include <benchmark/benchmark.h>

#include "platform/CharacterController.h"
#include "platform/Collider.h"
#include "platform/MeshRenderer.h"
#include "platform/Scene.h"
#include "world/CameraSightLine.h"

namespace {

using namespace engine;

/// A track 600 long with an obstacle every 6 units, the character at z = 100 in the middle
/// lane, the camera 7 above and 5.5 behind it, and (with `boardBehind`) a board just behind it.
struct Track {
    Scene scene{"bench", 1};
    CameraSightLine* sight = nullptr;

    explicit Track(bool boardBehind) {
        for (int i = 0; i < 20; ++i) {
            GameObject& floor = scene.CreateObject("floor");
            floor.SetTag("Floor");
            floor.AddComponent<BoxCollider>(BoxColliderDef{{0, -0.5f, 15.0f + 30.0f * i}, {6, 1, 30}});
        }
        auto obstacle = [&](const glm::vec3& at, const glm::vec3& size) {
            GameObject& block = scene.CreateObject("block");
            block.SetTag("Obstracles");
            block.transform().SetPosition(at);
            block.AddComponent<MeshRenderer>();
            block.AddComponent<BoxCollider>(BoxColliderDef{glm::vec3(0.0f), size});
        };
        for (int i = 0; i < 100; ++i)
            obstacle({2.0f * static_cast<float>(i % 3 - 1), 1.5f, 10.0f + 6.0f * static_cast<float>(i)},
                     {1.5f, 3, 1});
        if (boardBehind) obstacle({0, 1.5f, 99.0f}, {2, 1.8f, 1});
        GameObject& player = scene.CreateObject("player");
        player.SetTag("Player");
        player.transform().SetPosition({0, -0.34f, 100.0f});
        player.AddComponent<CharacterController>(CharacterControllerDef{});
        GameObject& cam = scene.CreateObject("camera");
        cam.transform().SetPosition({0, 6.66f, 94.5f});
        scene.SetMainCamera(&cam);
        sight = &cam.AddComponent<CameraSightLine>();
        scene.Activate();
        sight->target = &player;
    }
};

void BM_CameraSightLine(benchmark::State& state) {
    Track track(state.range(0) != 0);
    for (auto _ : state) {
        track.sight->LateUpdate();
        benchmark::DoNotOptimize(track.sight->hiddenCount());
    }
    state.counters["hidden"] = static_cast<double>(track.sight->hiddenCount());
}
BENCHMARK(BM_CameraSightLine)->Arg(0)->Arg(1);

} // namespace
