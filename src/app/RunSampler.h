#pragma once
// What the end-of-frame samples of a run see: deaths, revives and the first death's time and
// distance, as a player sees them at the end of each frame. Headless runs and replays count
// them the same way, so that a replay's report matches its run's.

#include <optional>

namespace app {

struct RunReport;

class RunSampler {
public:
    /// Looks at the run state after a frame.
    void Sample();
    /// Puts the counts into `report`.
    void Fill(RunReport& report) const;

private:
    bool wasDead_ = false;
    bool wasShielded_ = false;
    int deaths_ = 0;
    int revives_ = 0;
    std::optional<double> firstDeathSeconds_;
    std::optional<float> firstDeathDistance_;
};

} // namespace app
