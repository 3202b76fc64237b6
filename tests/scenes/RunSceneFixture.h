#pragma once
// Helpers for tests over the real run scene ("main"): the game fixture (fresh process state, an
// in-memory settings store), the scene loaded through its registry, and swipes fed through the
// scripted pointer the way a finger makes them (press, one drag frame, release).

#include <cstdint>
#include <functional>

#include <glm/vec2.hpp>
#include <gtest/gtest.h>

#include "flow/GameControll.h"
#include "pickups/itemAbsorb.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "runner/Controller.h"
#include "scenes/MainScene.h"
#include "scenes/Scenes.h"
#include "support/GameFixture.h"
#include "world/Generation.h"

namespace run_scene {

enum class Swipe { None, Up, Down, Left, Right };

/// Frames one swipe occupies: press, drag (recognised here), release.
inline constexpr int kSwipeFrames = 3;

/// Adds a 300-pixel drag in `dir` (y upwards) pressed on `frame`; the runner sees it one frame later.
inline void AddSwipe(engine::ScriptedInput& input, std::int64_t frame, Swipe dir) {
    const glm::vec2 from(540.0f, 900.0f); // mid-screen, clear of the HUD's buttons
    glm::vec2 d(0.0f);
    switch (dir) {
    case Swipe::None:
        return;
    case Swipe::Up:
        d = {0.0f, 300.0f};
        break;
    case Swipe::Down:
        d = {0.0f, -300.0f};
        break;
    case Swipe::Left:
        d = {-300.0f, 0.0f};
        break;
    case Swipe::Right:
        d = {300.0f, 0.0f};
        break;
    }
    input.AddSwipe(frame, from, from + d, 1);
}

class RunSceneFixture : public testing_support::GameFixture {
protected:
    /// Loads scene 1; `beforeFirstFrame` may change scene data before any first-frame entry runs.
    engine::Scene& LoadMain(const std::function<void(engine::Scene&)>& beforeFirstFrame = {}) {
        scenes::RegisterScenes(scenes);
        scenes.LoadNow(scenes::kMainSceneIndex);
        scene_ = scenes.activeScene();
        player_ = scene_->FindWithTag("Player");
        if (beforeFirstFrame) beforeFirstFrame(*scene_);
        return *scene_;
    }

    engine::Scene& scene() const { return *scene_; }
    engine::GameObject& player() const { return *player_; }
    Controller& runner() const { return *player_->GetComponent<Controller>(); }
    itemAbsorb& absorb() const { return *player_->GetComponent<itemAbsorb>(); }
    GameControll& control() const { return *scene_->FindObjectOfType<GameControll>(); }
    Generation& track() const { return *scene_->FindObjectOfType<Generation>(); }
    glm::vec3 position() const { return player_->transform().position(); }

    /// A swipe pressed on the next frame.
    void SwipeNext(Swipe dir) { AddSwipe(input, engine::Time::frameCount() + 1, dir); }

    /// Steps until `done` holds after a frame; the number of frames stepped, or -1 after `maxFrames`.
    int StepUntil(const std::function<bool()>& done, int maxFrames) {
        for (int i = 1; i <= maxFrames; ++i) {
            Step();
            if (done()) return i;
        }
        return -1;
    }

private:
    engine::Scene* scene_ = nullptr;
    engine::GameObject* player_ = nullptr;
};

} // namespace run_scene
