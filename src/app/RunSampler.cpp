#include "app/RunSampler.h"

#include "app/RunReport.h"
#include "platform/Time.h"
#include "state/ControllerState.h"
#include "state/GameControllState.h"

namespace app {

void RunSampler::Sample() {
    // A death that the shield undoes within the same frame never shows and does not count.
    const bool dead = ControllerState::iDie;
    const bool shielded = GameControllState::SaveMe;
    if (dead && !wasDead_) {
        ++deaths_;
        if (!firstDeathSeconds_) {
            firstDeathSeconds_ = engine::Time::time();
            firstDeathDistance_ = ControllerState::Distance;
        }
    }
    if (shielded && !wasShielded_ && wasDead_ && !dead) ++revives_;
    wasDead_ = dead;
    wasShielded_ = shielded;
}

void RunSampler::Fill(RunReport& report) const {
    report.deaths = deaths_;
    report.revives = revives_;
    report.firstDeathSeconds = firstDeathSeconds_;
    report.firstDeathDistance = firstDeathDistance_;
}

} // namespace app
