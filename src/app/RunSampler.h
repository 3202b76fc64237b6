#pragma once
// What the end-of-frame samples of a run see: deaths, revives and the first death's time and
// distance, as a player sees them at the end of each frame. Headless runs and replays count
// them the same way, so that a replay's report matches its run's. The end of a report (where the
// run stands, where the character is, the saved totals) is filled here too, for the same reason.

#include <optional>

namespace engine {
class Scene;
}

namespace app {

struct RunReport;

class RunSampler {
public:
    /// Looks at the run state after a frame.
    void Sample();
    /// Puts the counts into `report`, with the run state as it stands now: the game time, the
    /// distance, the speed, the run's coins, whether the character is dead and, from `scene`
    /// (may be null), the scene's name, the character's lane and height and whether the
    /// game-over panel shows.
    void Fill(RunReport& report, const engine::Scene* scene) const;

private:
    bool wasDead_ = false;
    bool wasShielded_ = false;
    int deaths_ = 0;
    int revives_ = 0;
    std::optional<double> firstDeathSeconds_;
    std::optional<float> firstDeathDistance_;
};

/// Puts the saved lives, coin total and best distance of the settings store in scope into
/// `report`.
void FillSavedTotals(RunReport& report);

} // namespace app
