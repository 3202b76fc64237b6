#pragma once
// Files that are not plain files, as output targets in tests: a FIFO, a device node like
// /dev/null or /dev/full, a symbolic link. Device nodes need root; a test that cannot make one skips.

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace testing_support {

/// Makes a FIFO at `path`; false when it could not be made.
inline bool MakeFifo(const std::filesystem::path& path) {
    return ::mkfifo(path.c_str(), 0600) == 0;
}

/// Makes a character device node at `path` with the numbers of /dev/null (1, 3) or /dev/full
/// (1, 7). The tests never aim at the system's own nodes, which root could destroy.
inline bool MakeCharDevice(const std::filesystem::path& path, unsigned minor) {
    return ::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, minor)) == 0;
}
inline constexpr unsigned kNullMinor = 3;
inline constexpr unsigned kFullMinor = 7;

/// The whole content of a file, or "" when it cannot be read.
inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/// Writes `text` to a new regular file at `path`.
inline void WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

} // namespace testing_support
