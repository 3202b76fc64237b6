/*
 * Copies a replay in either direction with the same routine: the arguments give a verb, a PATH and
 * perhaps a data directory, the directory gives the last run's file, and the verb decides which of
 * the two is the source. Usage errors return before the data directory is chosen. The source is
 * decoded before the target is written, so a replay that is refused leaves the target as it was.
 */
#include "app/ReplayCommand.h"

#include <filesystem>
#include <optional>
#include <ostream>

#include "app/ReplayFile.h"
#include "platform/CommandLine.h"
#include "platform/DataDir.h"
#include "platform/OutputFile.h"

namespace app {

namespace {
constexpr const char* kUsage =
    "Usage: blockrun replay export PATH [--data-dir DIR]\n"
    "       blockrun replay import PATH [--data-dir DIR]\n"
    "\n"
    "export  copies the last run's replay (last-run.replay in the data directory) to PATH; a\n"
    "        regular file there is replaced whole, a link, directory or other special file is refused\n"
    "import  checks the replay at PATH and makes it the last run, to be watched from the\n"
    "        game-over panel or with blockrun --replay\n"
    "--data-dir DIR  the data directory (default: the game's)\n"
    "Exit status: 0 done, 1 the copy could not be made, 2 a usage error.\n";

// Returns the exit status so that a caller can report and leave in one statement.
int Usage(std::ostream& err, const std::string& why) {
    err << "blockrun replay: " << why << "\n" << kUsage;
    return engine::CommandLine::kUsageError;
}

// Reads and checks a replay, then writes its bytes to `to`.
int Copy(const std::filesystem::path& from, const std::filesystem::path& to, std::ostream& out,
         std::ostream& err) {
    replay::Recording rec;
    std::string error;
    if (ReplayFile::Read(from, rec, error) != ReplayFile::Status::Ok) {
        err << "blockrun replay: " << error << '\n';
        return 1;
    }
    // Written from the decoded recording: the bytes are the ones read, and checked.
    if (!engine::OutputFile::Write(to, rec.Encode(), error)) {
        err << "blockrun replay: " << error << '\n';
        return 1;
    }
    out << "blockrun replay: " << from.string() << " -> " << to.string() << " (" << rec.FrameCount()
        << " frames)\n";
    return 0;
}
} // namespace

int RunReplayCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // Help counts only as the first argument: `export --help` ends as an unexpected argument.
    if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
        out << kUsage;
        return 0;
    }
    if (args.empty()) return Usage(err, "expected export or import");
    const std::string& verb = args[0];
    if (verb != "export" && verb != "import") return Usage(err, "unknown command \"" + verb + "\"");
    std::optional<std::string> path;
    std::optional<std::filesystem::path> dataDir;
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--data-dir") {
            if (i + 1 >= args.size()) return Usage(err, "--data-dir needs a directory");
            if (const std::string p = engine::CommandLine::PathProblem(args[i + 1]); !p.empty())
                return Usage(err, "--data-dir: " + p);
            // The increment steps over the value, so it is not taken for PATH next. A repeated
            // option replaces the earlier directory.
            dataDir = args[++i];
        } else if (!path && (args[i].empty() || args[i][0] != '-' || args[i] == "-")) {
            // An empty argument and a lone "-" also come here as PATH, and PathProblem judges
            // them.
            if (const std::string p = engine::CommandLine::PathProblem(args[i]); !p.empty())
                return Usage(err, p);
            path = args[i];
        } else {
            // A second PATH lands here like an unknown option: `export a b` is refused at b.
            return Usage(err, "unexpected argument \"" + args[i] + "\"");
        }
    }
    if (!path) return Usage(err, verb + " needs a PATH");
    // Export only reads the directory; import may have to make it.
    const engine::DataDir::Result dir =
        verb == "export" ? engine::DataDir::Choose(dataDir) : engine::DataDir::Resolve(dataDir);
    if (!dir.ok()) {
        err << "blockrun replay: " << dir.error << '\n';
        return 1;
    }
    const std::filesystem::path lastRun = ReplayFile::LastRun(dir.path);
    // Only the order of the two paths differs between the verbs.
    if (verb == "export") return Copy(lastRun, *path, out, err);
    return Copy(*path, lastRun, out, err);
}

} // namespace app
