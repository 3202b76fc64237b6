#pragma once
// `blockrun replay export PATH` and `blockrun replay import PATH`: copy the last run's replay
// out of the data directory or into it.

#include <iosfwd>
#include <string>
#include <vector>

namespace app {

/// Runs the replay command with the arguments that follow `blockrun replay`. Returns 0 on
/// success, 1 when the copy could not be made (no last run, a refused or unreadable file, a
/// target that is not a regular file), engine::CommandLine::kUsageError for a usage error.
int RunReplayCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace app
