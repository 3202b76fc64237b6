#pragma once
// Writing a whole output file (a report, a timing summary, a screenshot) to a path the user
// named, without harming whatever already sits there. A regular file, or nothing, is replaced
// atomically: the bytes go to a fresh temporary file beside it (created exclusively, never
// through a link), are flushed to disk and renamed over the target, so a reader sees the old
// file or the whole new one. A character device, a FIFO or a terminal (/dev/null, /dev/stdout,
// a pipe named with mkfifo) is written directly and stays what it is. A symbolic link, a
// directory, a socket or a block device is refused and left untouched.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

class OutputFile {
public:
    /// Gives the file name (no directory) of the next temporary file to try. Tests plant files
    /// at the names it gives; the program uses random names.
    using TempNameSource = std::function<std::string(const std::filesystem::path& target)>;

    /// Writes `bytes` to `path` as described above. False with `error` set (naming the path and
    /// the reason) when nothing, or not all of it, could be written; a temporary file is never
    /// left behind.
    static bool Write(const std::filesystem::path& path, std::string_view bytes, std::string& error);
    /// The same with the temporary names taken from `names`.
    static bool Write(const std::filesystem::path& path, std::string_view bytes, std::string& error,
                      const TempNameSource& names);

    /// Writes every byte of `bytes` to the open descriptor `fd`, going on after interruptions;
    /// 0, or the errno of the failure.
    static int WriteAll(int fd, std::string_view bytes);

    /// The program's temporary names: ".NAME.XXXXXXXXXXXX.tmp" with twelve random letters and digits.
    static std::string RandomTempName(const std::filesystem::path& target);
};

} // namespace engine
