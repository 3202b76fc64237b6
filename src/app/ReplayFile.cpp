/*
 * Loads a replay whole and decodes it, stopping at the first check that fails. The file's status,
 * kind and size are checked before it is opened, so that nothing unbounded is read from a device.
 * Failures before decoding give Unreadable and a decoding failure gives Refused.
 */
#include "app/ReplayFile.h"

#include <fstream>
#include <iterator>
#include <system_error>

#include "app/ReplayRecorder.h"

namespace app {

ReplayFile::Status ReplayFile::Read(const std::filesystem::path& path, replay::Recording& out,
                                    std::string& error) {
    std::error_code ec;
    // Follows symbolic links, so a link to a regular file passes the checks below.
    const std::filesystem::file_status st = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(st)) {
        error = path.string() + ": no such file";
        return Status::Unreadable;
    }
    // A FIFO or a device could hand over endless bytes; a replay is a file.
    if (!std::filesystem::is_regular_file(st)) {
        error = path.string() + ": not a regular file";
        return Status::Unreadable;
    }
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) {
        error = path.string() + ": " + ec.message();
        return Status::Unreadable;
    }
    if (size > replay::kMaxFileBytes) {
        error = path.string() + ": " + std::to_string(size) + " bytes, larger than any replay (" +
                std::to_string(replay::kMaxFileBytes) + ")";
        return Status::Unreadable;
    }
    std::ifstream in(path, std::ios::binary);
    std::string bytes;
    // The size check above bounds this allocation.
    bytes.reserve(static_cast<std::size_t>(size));
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // A file that fails to open reads as empty without setting bad(), hence the separate is_open
    // test.
    if (in.bad() || !in.is_open()) {
        error = path.string() + ": cannot read the file";
        return Status::Unreadable;
    }
    // The file may have grown between the size and the read.
    if (bytes.size() > replay::kMaxFileBytes) {
        error = path.string() + ": larger than any replay";
        return Status::Unreadable;
    }
    const replay::Recording::Decoded decoded = replay::Recording::Decode(bytes, out);
    if (!decoded.ok()) {
        error = path.string() + ": " + decoded.error;
        return Status::Refused;
    }
    return Status::Ok;
}

std::filesystem::path ReplayFile::LastRun(const std::filesystem::path& dataDir) {
    return dataDir / kLastRunFile;
}

} // namespace app
