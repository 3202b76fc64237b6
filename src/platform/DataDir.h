#pragma once
// Where the game keeps its files: the settings store and the generated device identifier.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace engine {

/// Looks up an environment variable; nullopt when it is not set.
using EnvLookup = std::function<std::optional<std::string>(const char* name)>;
/// The directory a platform keeps an application's files in (SDL_GetPrefPath); nullopt when it
/// names none.
using PrefPathLookup = std::function<std::optional<std::filesystem::path>()>;

class DataDir {
public:
    /// Outcome of resolving the data directory.
    struct Result {
        /// The directory chosen (absolute); empty when none could even be named.
        std::filesystem::path path;
        /// Why the directory cannot be used; empty when it exists (or was created) and is a directory.
        std::string error;
        /// Whether the directory is ready for use.
        bool ok() const { return error.empty(); }
    };

    /// Picks the directory: `commandLine` (--data-dir) when given, else $BLOCKRUN_DATA_DIR, else,
    /// when `prefPath` is empty (the Linux desktop), $XDG_DATA_HOME/blockrun (absolute values
    /// only, as XDG asks), else $HOME/.local/share/blockrun; with a `prefPath` (other platforms)
    /// the directory it names. Empty or blank variables count as unset; an empty or blank
    /// `commandLine` is an error. Creates the directory and missing parents (mode 0700).
    static Result Resolve(const std::optional<std::filesystem::path>& commandLine,
                          const EnvLookup& env = SystemEnv(),
                          const PrefPathLookup& prefPath = SystemPrefPath());
    /// Picks the directory as Resolve does but creates nothing: `error` is set only when no
    /// directory can be named (the directory may not exist).
    static Result Choose(const std::optional<std::filesystem::path>& commandLine,
                         const EnvLookup& env = SystemEnv(),
                         const PrefPathLookup& prefPath = SystemPrefPath());

    /// The process environment.
    static EnvLookup SystemEnv();
    /// This platform's directory lookup: none on the Linux desktop, where XDG is the rule;
    /// elsewhere the one installed with SetPrefPathLookup (SDL's in builds with a window).
    static PrefPathLookup SystemPrefPath();
    /// Installs the lookup SystemPrefPath gives off the Linux desktop.
    static void SetPrefPathLookup(PrefPathLookup lookup);

private:
    static Result Pick(const std::optional<std::filesystem::path>& commandLine, const EnvLookup& env,
                       const PrefPathLookup& prefPath, std::string& source);
};

} // namespace engine
