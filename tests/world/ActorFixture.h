#pragma once
// The game fixture with a scene helper for the character.

#include <functional>

#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "state/ControllerState.h"
#include "state/GameControllState.h"
#include "support/GameFixture.h"

namespace world_tests {

class ActorFixture : public testing_support::GameFixture {
protected:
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
