/*
 * Chooses one directory from an ordered list of sources and, on request, creates it. Pick holds
 * the order and touches no directory; Choose returns its answer as it is, while Resolve goes on to
 * check the disk, create what is absent and set modes. Failures travel in Result::error, and the
 * name of the winning source is kept only for Resolve's messages.
 */
#include "platform/DataDir.h"

#include "platform/CommandLine.h"

#include <cstdlib>
#include <system_error>

namespace engine {

namespace {

// An empty or blank variable counts as unset: it names no directory.
std::optional<std::string> NonEmpty(const EnvLookup& env, const char* name) {
    std::optional<std::string> value = env(name);
    if (value && !CommandLine::PathProblem(*value).empty()) return std::nullopt;
    return value;
}

// Shared by the whole process; SystemPrefPath hands out a copy, so a newly installed lookup
// affects later calls only.
PrefPathLookup g_prefPath;

} // namespace

PrefPathLookup DataDir::SystemPrefPath() {
#if defined(__linux__) && !defined(__ANDROID__)
    // An empty function, unlike one that returns nullopt, is what lets Pick go on to XDG and HOME.
    return {};
#else
    if (g_prefPath) return g_prefPath;
    // Nothing installed: the platform names no directory, and only --data-dir or
    // $BLOCKRUN_DATA_DIR can.
    return [] { return std::optional<std::filesystem::path>(); };
#endif
}

void DataDir::SetPrefPathLookup(PrefPathLookup lookup) {
    g_prefPath = std::move(lookup);
}

EnvLookup DataDir::SystemEnv() {
    return [](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        if (value == nullptr) return std::nullopt;
        return std::string(value);
    };
}

DataDir::Result DataDir::Pick(const std::optional<std::filesystem::path>& commandLine, const EnvLookup& env,
                              const PrefPathLookup& prefPath, std::string& source) {
    Result result;
    std::filesystem::path chosen;
    if (commandLine) {
        // A blank option ends the search with an error, whereas a blank variable merely passes to
        // the next source.
        if (const std::string problem = CommandLine::PathProblem(commandLine->string()); !problem.empty()) {
            result.error = "--data-dir: " + problem;
            return result;
        }
        chosen = *commandLine;
        source = "--data-dir";
    } else if (auto dir = NonEmpty(env, "BLOCKRUN_DATA_DIR")) {
        chosen = *dir;
        source = "$BLOCKRUN_DATA_DIR";
    } else if (prefPath) {
        std::optional<std::filesystem::path> platformDir = prefPath();
        if (!platformDir || platformDir->empty()) {
            result.error = "no data directory: neither --data-dir nor $BLOCKRUN_DATA_DIR is set, and the "
                           "platform names none";
            return result;
        }
        // SDL names the directory with a separator at the end.
        chosen = *platformDir;
        // A path such as "/data/app/" has no filename, so its parent "/data/app" is taken. The
        // relative-path test stops at a bare root, which is its own parent and would loop forever.
        while (!chosen.has_filename() && chosen.has_relative_path())
            chosen = chosen.parent_path();
        // A relative value is skipped here and HOME is tried next.
        source = "the platform's data directory";
    } else if (auto xdg = NonEmpty(env, "XDG_DATA_HOME"); xdg && std::filesystem::path(*xdg).is_absolute()) {
        chosen = std::filesystem::path(*xdg) / "blockrun";
        source = "$XDG_DATA_HOME";
    } else if (auto home = NonEmpty(env, "HOME")) {
        chosen = std::filesystem::path(*home) / ".local" / "share" / "blockrun";
        source = "$HOME";
    } else {
        result.error =
            "no data directory: none of --data-dir, $BLOCKRUN_DATA_DIR, $XDG_DATA_HOME or $HOME is set";
        return result;
    }
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(chosen, ec);
    // Normalising is purely textual: "a/../b" becomes "b" without following symbolic links. If no
    // absolute form can be made, the chosen path is used as given.
    result.path = (ec ? chosen : absolute).lexically_normal();
    return result;
}

DataDir::Result DataDir::Choose(const std::optional<std::filesystem::path>& commandLine, const EnvLookup& env,
                                const PrefPathLookup& prefPath) {
    std::string source;
    return Pick(commandLine, env, prefPath, source);
}

DataDir::Result DataDir::Resolve(const std::optional<std::filesystem::path>& commandLine,
                                 const EnvLookup& env, const PrefPathLookup& prefPath) {
    std::string source;
    Result result = Pick(commandLine, env, prefPath, source);
    if (!result.ok()) return result;

    std::error_code ec;
    if (std::filesystem::is_directory(result.path, ec)) return result;
    if (std::filesystem::exists(result.path, ec)) {
        result.error =
            "data directory " + result.path.string() + " (from " + source + ") exists but is not a directory";
        return result;
    }
    // Only the directories made here get mode 0700; existing parents keep theirs.
    std::filesystem::path existing = result.path;
    // Finds the nearest existing ancestor before anything is created, since afterwards new and old
    // directories look alike. With only /home/u/.local present, a target of
    // /home/u/.local/share/blockrun stops there, and the mode loop below changes blockrun and
    // share.
    while (!existing.empty() && existing != existing.root_path() && !std::filesystem::exists(existing, ec)) {
        existing = existing.parent_path();
    }
    // create_directories also returns false when it had nothing to make, so only a set error code
    // counts as failure.
    if (!std::filesystem::create_directories(result.path, ec) && ec) {
        result.error = "cannot create data directory " + result.path.string() + " (from " + source +
                       "): " + ec.message();
        return result;
    }
    for (std::filesystem::path made = result.path; made != existing && !made.empty();
         made = made.parent_path()) {
        std::filesystem::permissions(made, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::replace, ec);
    }
    // The final state on disk decides success, whatever the steps above reported.
    if (!std::filesystem::is_directory(result.path, ec)) {
        result.error = "cannot create data directory " + result.path.string() + " (from " + source + ")";
    }
    return result;
}

} // namespace engine
