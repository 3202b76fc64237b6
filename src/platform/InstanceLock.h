#pragma once
// An advisory lock on a file in the data directory, held for as long as the object lives, that
// tells a game whether another game process already plays on the same saved data. Advisory only:
// both may play (every saved total is changed against the value on disk), but the player is told.

#include <filesystem>
#include <string>

namespace engine {

class InstanceLock {
public:
    /// Name of the lock file inside the data directory.
    static constexpr const char* kFileName = "blockrun.lock";

    /// What trying the lock found.
    enum class State {
        Held,        ///< this process holds the lock
        HeldByOther, ///< another process holds it
        Unusable,    ///< the lock file cannot be made or is not a regular file (see Problem)
    };

    /// Tries, without waiting, to take the lock in `dataDir`.
    explicit InstanceLock(const std::filesystem::path& dataDir);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    State state() const { return state_; }
    /// Why the lock is Unusable; empty otherwise.
    const std::string& Problem() const { return problem_; }
    /// Full path of the lock file.
    const std::filesystem::path& FilePath() const { return path_; }

private:
    std::filesystem::path path_;
    State state_ = State::Unusable;
    std::string problem_;
    int fd_ = -1;
};

} // namespace engine
