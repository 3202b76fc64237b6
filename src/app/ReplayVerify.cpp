/*
 * Reads a recording, steps it to its end through a ReplayPlayer given no renderer and no audio,
 * and turns the outcome into an exit code. Frame hashes are compared inside the player as it
 * steps, while the final distance and coins are compared here. Open must succeed before the first
 * step.
 */
#include "app/ReplayVerify.h"

#include <bit>
#include <iomanip>
#include <ostream>

#include "app/Options.h"
#include "app/ReplayFile.h"

namespace app {

int VerifyReplay(const Options& options, const ReplayPlayer::SceneRegistrar& registrar, std::ostream& out,
                 std::ostream& err) {
    // The caller must have set replayFile, as it is dereferenced unchecked.
    const std::filesystem::path& path = *options.replayFile;
    replay::Recording rec;
    std::string error;
    if (ReplayFile::Read(path, rec, error) != ReplayFile::Status::Ok) {
        err << "blockrun: --replay " << error << '\n';
        return 2;
    }
    // Copied out now because the recording is moved into the player below.
    const float recordedDistance = rec.distance;
    const std::int32_t recordedCoins = rec.coins;
    ReplayPlayer player(std::move(rec), registrar);
    if (!player.Open(error)) {
        err << "blockrun: --replay " << path.string() << ": " << error << '\n';
        return 1;
    }
    // A differing frame does not stop the loop, so the report covers the whole session.
    while (!player.done())
        player.StepFrame();
    const RunReport report = player.Report();
    // Compares bits, not values: 0.0 and -0.0 count as different, and a NaN matches an identical
    // NaN.
    const bool sameDistance =
        std::bit_cast<std::uint32_t>(report.distance) == std::bit_cast<std::uint32_t>(recordedDistance);
    const bool sameCoins = report.coinsRun == recordedCoins;
    const bool same = !player.firstDifference() && sameDistance && sameCoins;
    out << "replay " << path.string() << ": " << report.frames << " frames, " << std::fixed
        << std::setprecision(2) << report.seconds << " s, distance " << report.distance << ", coins "
        << report.coinsRun << ": " << (same ? "the same as recorded" : "differs from the recording") << '\n';
    // Written before the verdict is returned, so a differing replay still leaves its report.
    if (options.reportFile) {
        out.flush();
        if (!report.Write(*options.reportFile, error)) {
            err << "blockrun: " << error << '\n';
            return 1;
        }
    }
    if (same) return 0;
    err << "blockrun: the replay differs from its recording:";
    if (const auto f = player.firstDifference()) err << " the state first differs at frame " << *f << ";";
    if (!sameDistance)
        err << " distance " << std::setprecision(6) << report.distance << ", recorded " << recordedDistance
            << ";";
    if (!sameCoins) err << " coins " << report.coinsRun << ", recorded " << recordedCoins << ";";
    err << '\n';
    return 1;
}

} // namespace app
