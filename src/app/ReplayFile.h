#pragma once
// Reading and copying replay files: a replay is read whole (at most replay::kMaxFileBytes, from
// a regular file only) and decoded before anything uses it; the last run's file is written and
// replaced with engine::OutputFile.

#include <filesystem>
#include <string>

#include "replay/Recording.h"

namespace app {

class ReplayFile {
public:
    /// Outcome of Read.
    enum class Status { Ok, Unreadable, Refused };
    /// Reads and decodes `path` into `out`. Unreadable: no such file, not a regular file, too
    /// large or a read error; Refused: not a replay, another format version or damaged.
    /// `error` names the path and the reason.
    static Status Read(const std::filesystem::path& path, replay::Recording& out, std::string& error);
    /// The last run's file in `dataDir`.
    static std::filesystem::path LastRun(const std::filesystem::path& dataDir);
};

} // namespace app
