/*
 * Start draws once what the block shows; after that Update switches only the air coins, frame by
 * frame. Update measures from the player handle that Start stores, so Start has to run first. Both
 * switch objects through SetActive, which looks the handle up anew on each call.
 */
#include "world/ObRandom.h"

#include <glm/geometric.hpp>

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/SceneDataCheck.h"
#include "state/ControllerState.h"
#include "state/Common.h"

void ObRandom::Start() {
    if (engine::GameObject* player = scene().FindWithTag(tags::kPlayer)) tPlayer = player->id();

    if (coinLine.empty()) {
        // Drawing from an empty range would index past the array; the block shows no coins.
        engine::Log::Error(engine::SceneDataCheck::Quote(gameObject().name()) +
                           ": ObRandom.coinLine holds no coin line; the block shows no coins");
    } else {
        const int line = engine::Random::Range(0, static_cast<int>(coinLine.size()));
        SetActive(coinLine[static_cast<std::size_t>(line)], true);
    }

    if (!powerUp.empty()) {
        // The upper bound is excluded, as in the index draws: 0, 1 or 2 comes out, and only 1
        // leads to the second draw.
        if (engine::Random::Range(0, kPowerUpOdds) == kPowerUpHit) {
            const int spot = engine::Random::Range(0, static_cast<int>(powerUp.size()));
            SetActive(powerUp[static_cast<std::size_t>(spot)], true);
        }
    }
}

void ObRandom::Update() {
    // The distance is taken afresh for each test; nothing moves between them, so one
    // measurement serves both.
    if (engine::GameObject* player = scene().Get(tPlayer)) {
        const float d = glm::distance(player->transform().position(), transform().position());
        // At 28 or nearer neither test applies, so coins already shown stay on as the character
        // reaches them.
        if (d < kAirCoinMaxDistance && d > kAirCoinMinDistance && ControllerState::coinIsVisible)
            SetActive(airCoin, true);
        if (d > kAirCoinMaxDistance) SetActive(airCoin, false);
    }
    // Comes last so that it overrides the distance tests, and runs even when the character is
    // gone.
    if (!ControllerState::iFly && !ControllerState::iPlane) SetActive(airCoin, false);
}

void ObRandom::SetActive(engine::ObjectId id, bool active) const {
    if (engine::GameObject* object = scene().Get(id)) object->SetActive(active);
}

void ObRandom::CheckSceneData(engine::SceneDataCheck& out) const {
    if (coinLine.empty()) out.Add(gameObject(), "ObRandom.coinLine holds no coin line");
    if (airCoin.IsNull()) out.NotSet(gameObject(), "ObRandom", "airCoin");
}
