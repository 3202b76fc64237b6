#include "platform/OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

namespace engine {

namespace {

// Attempts at a free temporary name before giving up; with random names one is plenty.
constexpr int kTempAttempts = 100;

std::string Reason(int error) {
    return std::strerror(error);
}

// Closes `fd`; 0 or the errno of the failure. EINTR leaves the descriptor closed on Linux.
int Close(int fd) {
    return ::close(fd) == 0 || errno == EINTR ? 0 : errno;
}

bool IsStream(mode_t mode) {
    return S_ISCHR(mode) || S_ISFIFO(mode);
}

// A character device, FIFO or terminal takes the bytes as they are: it must not be replaced.
// `viaLink` follows a symbolic link that was seen to lead to one.
bool WriteStream(const std::string& path, std::string_view bytes, bool fifo, bool viaLink,
                 std::string& error) {
    // A FIFO with no reader would block the open forever; non-blocking, it fails with ENXIO.
    const int flags = O_WRONLY | O_NOCTTY | O_CLOEXEC | (fifo ? O_NONBLOCK : 0) | (viaLink ? 0 : O_NOFOLLOW);
    const int fd = ::open(path.c_str(), flags);
    if (fd < 0) {
        if (fifo && errno == ENXIO)
            error = path + " is a FIFO with no reader; nothing was written";
        else
            error = "cannot open " + path + ": " + Reason(errno);
        return false;
    }
    // What was looked at may have been swapped before the open: write only into a stream.
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !IsStream(st.st_mode)) {
        Close(fd);
        error = path + " changed while it was opened; nothing was written";
        return false;
    }
    if (fifo) {
        // A reader is there: from now on a full pipe waits for it rather than failing.
        const int fl = ::fcntl(fd, F_GETFL);
        if (fl >= 0) ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
    }
    int e = OutputFile::WriteAll(fd, bytes);
    const int c = Close(fd);
    if (e == 0) e = c;
    if (e != 0) {
        error = "cannot write " + path + ": " + Reason(e);
        return false;
    }
    return true;
}

// A regular file or no file: a fresh temporary file beside it, renamed over it once complete.
bool ReplaceFile(const std::filesystem::path& target, std::string_view bytes, std::string& error,
                 const OutputFile::TempNameSource& names) {
    const std::string path = target.string();
    std::filesystem::path dir = target.parent_path();
    if (dir.empty()) dir = ".";
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < kTempAttempts && fd < 0; ++attempt) {
        temp = (dir / names(target)).string();
        // Exclusive and without following links: a file or link planted at the name is never
        // written through; another name is tried instead.
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) {
            error =
                "cannot create a temporary file in " + dir.string() + " for " + path + ": " + Reason(errno);
            return false;
        }
    }
    if (fd < 0) {
        error = "cannot find a free temporary name in " + dir.string() + " for " + path;
        return false;
    }
    int e = OutputFile::WriteAll(fd, bytes);
    if (e == 0 && ::fsync(fd) != 0) e = errno;
    const int c = Close(fd);
    if (e == 0) e = c;
    if (e != 0) {
        ::unlink(temp.c_str());
        error = "cannot write " + path + ": " + Reason(e);
        return false;
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        e = errno;
        ::unlink(temp.c_str());
        error = "cannot put the file at " + path + ": " + Reason(e);
        return false;
    }
    return true;
}

} // namespace

int OutputFile::WriteAll(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) return EIO;
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return 0;
}

std::string OutputFile::RandomTempName(const std::filesystem::path& target) {
    static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device device;
    std::uniform_int_distribution<std::size_t> pick(0, sizeof(kChars) - 2);
    std::string name = "." + target.filename().string() + ".";
    for (int i = 0; i < 12; ++i)
        name += kChars[pick(device)];
    return name + ".tmp";
}

bool OutputFile::Write(const std::filesystem::path& path, std::string_view bytes, std::string& error) {
    return Write(path, bytes, error, RandomTempName);
}

bool OutputFile::Write(const std::filesystem::path& path, std::string_view bytes, std::string& error,
                       const TempNameSource& names) {
    const std::string text = path.string();
    if (text.empty()) {
        error = "no output path given";
        return false;
    }
    struct stat st {};
    if (::lstat(text.c_str(), &st) != 0) {
        if (errno != ENOENT) {
            error = "cannot write " + text + ": " + Reason(errno);
            return false;
        }
        if (!path.has_filename()) {
            error = "cannot write " + text + ": the path names a directory";
            return false;
        }
        return ReplaceFile(path, bytes, error, names);
    }
    if (S_ISREG(st.st_mode)) return ReplaceFile(path, bytes, error, names);
    if (IsStream(st.st_mode)) return WriteStream(text, bytes, S_ISFIFO(st.st_mode), /*viaLink=*/false, error);
    if (S_ISLNK(st.st_mode)) {
        // A link is never replaced, and never followed into a file; one that leads to a stream
        // (/dev/stdout, /dev/fd/N) is written through, as the stream itself would be.
        struct stat to {};
        if (::stat(text.c_str(), &to) == 0 && IsStream(to.st_mode))
            return WriteStream(text, bytes, S_ISFIFO(to.st_mode), /*viaLink=*/true, error);
        error = text + " is a symbolic link; not replaced";
        return false;
    }
    if (S_ISDIR(st.st_mode))
        error = text + " is a directory; not replaced";
    else if (S_ISSOCK(st.st_mode))
        error = text + " is a socket; not replaced";
    else if (S_ISBLK(st.st_mode))
        error = text + " is a block device; not replaced";
    else
        error = text + " is not a regular file; not replaced";
    return false;
}

} // namespace engine
