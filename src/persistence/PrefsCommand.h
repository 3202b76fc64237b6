#pragma once
// `blockrun prefs ...`: inspect and edit the saved data of a data directory.

#include <iosfwd>
#include <string>
#include <vector>

/// Runs the save-data command with the arguments that follow `blockrun prefs`. Returns the exit
/// status: 0 on success, 1 when the command could not do what was asked (missing key, damaged
/// store, malformed number, refused key), engine::CommandLine::kUsageError for a usage error.
int RunPrefsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
