#include "platform/InstanceLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

InstanceLock::InstanceLock(const std::filesystem::path& dataDir) : path_(dataDir / kFileName) {
    // No link followed and no blocking open: a FIFO or a link planted there must not hang the
    // game or make it create files elsewhere.
    fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd_ < 0) {
        problem_ = path_.string() + ": " + std::strerror(errno);
        return;
    }
    struct stat st {};
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
        problem_ = path_.string() + " is not a regular file";
        ::close(fd_);
        fd_ = -1;
        return;
    }
    int rc = 0;
    do {
        rc = ::flock(fd_, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc == 0) {
        state_ = State::Held;
        return;
    }
    if (errno == EWOULDBLOCK) {
        state_ = State::HeldByOther;
    } else {
        problem_ = path_.string() + ": " + std::strerror(errno);
    }
    ::close(fd_);
    fd_ = -1;
}

InstanceLock::~InstanceLock() {
    // Closing the descriptor releases the lock; the file stays for the next start.
    if (fd_ >= 0) ::close(fd_);
}

} // namespace engine
