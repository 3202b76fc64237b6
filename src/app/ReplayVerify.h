#pragma once
// `blockrun --replay FILE --headless`: plays a replay as fast as the machine allows and checks
// that it comes to what was recorded, frame by frame.

#include <iosfwd>

#include "app/ReplayPlayer.h"

namespace app {

struct Options;

/// Plays `options.replayFile` headless and prints a one-line summary to `out`; writes the report
/// when asked. Returns 0 when every frame's state hash, the distance and the coins are the
/// recorded ones; 1 when they differ (the first frame that differs is named on `err`), or the
/// replay or its report failed; 2 when the file is unreadable or refused (not a replay, another
/// format version, damaged).
int VerifyReplay(const Options& options, const ReplayPlayer::SceneRegistrar& registrar, std::ostream& out,
                 std::ostream& err);

} // namespace app
