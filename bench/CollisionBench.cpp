// Collision costs at the run scene's scale: trigger contacts among 500 coin triggers and a
// track of solid blocks, rays from the character, and one capsule move per frame.

#include <benchmark/benchmark.h>

#include "platform/Behaviour.h"
#include "platform/CharacterController.h"
#include "platform/Collider.h"
#include "platform/PhysicsWorld.h"
#include "platform/Scene.h"

namespace {

using namespace engine;

/// A track 600 long: floor pieces, an obstacle every 6 units, 500 coin triggers, and the
/// character with a magnet volume in front of it.
struct Track {
    Scene scene{"bench", 1};
    GameObject* player = nullptr;
    CharacterController* cc = nullptr;

    Track() {
        for (int i = 0; i < 20; ++i) {
            GameObject& floor = scene.CreateObject("floor");
            floor.SetTag("Floor");
            floor.AddComponent<BoxCollider>(BoxColliderDef{{0, -0.5f, 15.0f + 30.0f * i}, {6, 1, 30}});
        }
        for (int i = 0; i < 100; ++i) {
            GameObject& block = scene.CreateObject("block");
            block.SetTag("Obstracles");
            block.AddComponent<BoxCollider>(
                BoxColliderDef{{2.0f * (i % 3 - 1), 1, 10.0f + 6.0f * i}, {1.5f, 2, 1}});
        }
        for (int i = 0; i < 500; ++i) {
            GameObject& coin = scene.CreateObject("coin");
            coin.SetTag("Coin");
            coin.AddComponent<BoxCollider>(
                BoxColliderDef{{2.0f * (i % 3 - 1), 1, 1.0f + 1.2f * i}, {0.8f, 0.8f, 0.2f}, true});
        }
        player = &scene.CreateObject("player");
        CharacterControllerDef def;
        def.radius = 0.25f;
        cc = &player->AddComponent<CharacterController>(def);
        GameObject& magnet = scene.CreateObject("magnet", &player->transform());
        magnet.AddComponent<BoxCollider>(BoxColliderDef{{0, 1, 6}, {8, 4, 12}, true});
        scene.Activate();
        cc->Move({0, -2, 0});
    }
};

void BM_DeliverContacts500Coins(benchmark::State& state) {
    Track track;
    track.player->transform().SetPosition({0, -0.34f, 100});
    for (auto _ : state) {
        track.scene.physics().DeliverContacts();
        benchmark::DoNotOptimize(track.scene.physics().contactCount());
    }
    state.counters["pairs"] = static_cast<double>(track.scene.physics().contactCount());
}
BENCHMARK(BM_DeliverContacts500Coins);

void BM_RunnerRays(benchmark::State& state) {
    Track track;
    RaycastHit hit;
    const glm::vec3 eye(0, 0.5f, 100.0f);
    for (auto _ : state) {
        PhysicsWorld& w = track.scene.physics();
        benchmark::DoNotOptimize(w.Raycast(eye, {1, 0, 0}, 0.25f, hit, track.player));
        benchmark::DoNotOptimize(w.Raycast(eye, {-1, 0, 0}, 0.25f, hit, track.player));
        benchmark::DoNotOptimize(w.Raycast(eye, {0, -1, 0}, 0.7f, hit, track.player));
        benchmark::DoNotOptimize(w.Raycast(eye, {0, 0, 1}, 0.5f, hit, track.player));
    }
}
BENCHMARK(BM_RunnerRays);

/// One frame's move; the argument is the frame length in milliseconds (333: the capped
/// frame at full speed, 40 units in one move).
void BM_CapsuleMove(benchmark::State& state) {
    Track track;
    const float dt = static_cast<float>(state.range(0)) / 1000.0f;
    const glm::vec3 start(2.0f, -0.34f, 0.0f); // the right lane, with blocks ahead
    for (auto _ : state) {
        track.player->transform().SetPosition(start);
        benchmark::DoNotOptimize(track.cc->Move({0, -30.0f * dt * dt, 120.0f * dt}));
    }
}
BENCHMARK(BM_CapsuleMove)->Arg(16)->Arg(333);

} // namespace
