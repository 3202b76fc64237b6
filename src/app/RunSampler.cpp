/*
 * Counts deaths and revives by comparing the run's static flags with their values at the previous
 * sample. Sample belongs after each frame, since a change that comes and goes between two calls is
 * missed. Fill then copies the counts and reads the rest live from the statics and the scene,
 * while FillSavedTotals takes its figures from the saved settings.
 */
#include "app/RunSampler.h"

#include "app/RunReport.h"
#include "flow/GameControll.h"
#include "persistence/ProtectedPrefs.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "state/Common.h"
#include "state/ControllerState.h"
#include "state/GameControllState.h"

namespace app {

void RunSampler::Sample() {
    // A death that the shield undoes within the same frame never shows and does not count.
    const bool dead = ControllerState::iDie;
    const bool shielded = GameControllState::SaveMe;
    // Only the change from alive to dead counts, so lying dead for 100 samples is one death.
    if (dead && !wasDead_) {
        ++deaths_;
        if (!firstDeathSeconds_) {
            firstDeathSeconds_ = engine::Time::time();
            firstDeathDistance_ = ControllerState::Distance;
        }
    }
    // The shield must come on and the death end between the same two samples. A death that ends
    // without the shield, as when the state is reset, is no revive. Both old flags are needed
    // here, so they are updated last.
    if (shielded && !wasShielded_ && wasDead_ && !dead) ++revives_;
    wasDead_ = dead;
    wasShielded_ = shielded;
}

void RunSampler::Fill(RunReport& report, const engine::Scene* scene) const {
    report.seconds = engine::Time::time();
    report.distance = ControllerState::Distance;
    report.speed = ControllerState::speed;
    report.coinsRun = GameControllState::coin;
    report.dead = ControllerState::iDie;
    report.deaths = deaths_;
    report.revives = revives_;
    report.firstDeathSeconds = firstDeathSeconds_;
    report.firstDeathDistance = firstDeathDistance_;
    // Without a scene, the end scene, position and game-over fields keep what the report already
    // held.
    if (!scene) return;
    report.endScene = scene->name();
    if (const engine::GameObject* player = scene->FindWithTag(tags::kPlayer)) {
        const glm::vec3 p = player->transform().position();
        report.laneX = p.x;
        report.y = p.y;
    }
    if (const GameControll* gc = scene->FindObjectOfType<GameControll>())
        report.gameOver = gc->GameOverPanel && gc->GameOverPanel->activeInHierarchy();
}

void FillSavedTotals(RunReport& report) {
    report.lives = ProtectedPrefs::GetInt("Potatos", 0);
    report.coinsSaved = ProtectedPrefs::GetInt("Coins", 0);
    report.highScore = ProtectedPrefs::GetFloat("HighScore", 0.0f);
}

} // namespace app
