#pragma once
// The engine fixture with the run state and the camera shake's statics as a fresh process has
// them, before and after every case, and a scene helper with the character.

#include <functional>

#include "flow/GameControll.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "runner/Controller.h"
#include "support/EngineFixture.h"
#include "world/CameraShake.h"

namespace world_tests {

class ActorFixture : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        ResetState();
    }
    void TearDown() override {
        EngineFixture::TearDown();
        ResetState();
    }
    static void ResetState() {
        Controller::ResetStatics();
        GameControll::ResetStatics();
        CameraShake::ResetStatics();
    }

    /// Loads a scene with the character (tagged "Player") at `at`, then whatever `build` adds.
    engine::Scene& LoadWithPlayer(const glm::vec3& at, std::function<void(engine::Scene&)> build) {
        return LoadScene([this, at, build = std::move(build)](engine::Scene& s) {
            player = &s.CreateObject("Player");
            player->SetTag("Player");
            player->transform().SetPosition(at);
            build(s);
        });
    }
    /// Moves the character.
    void PutPlayer(const glm::vec3& at) { player->transform().SetPosition(at); }

    engine::GameObject* player = nullptr;
};

} // namespace world_tests
