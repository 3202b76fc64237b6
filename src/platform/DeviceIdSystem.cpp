#include "platform/DeviceIdSystem.h"

#include "platform/Log.h"

#include <nettle/hmac.h>
#include <nettle/sha2.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <system_error>
#include <unistd.h>

namespace engine {

namespace {

constexpr std::string_view kAppLabel = "blockrun device id v1";

std::string Trim(std::string_view text) {
    const char* blanks = " \t\r\n\v\f";
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    const std::size_t last = text.find_last_not_of(blanks);
    return std::string(text.substr(first, last - first + 1));
}

std::optional<std::string> ReadTrimmed(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    std::string trimmed = Trim(content);
    if (trimmed.empty()) return std::nullopt;
    return trimmed;
}

std::string Hex(const std::uint8_t* bytes, std::size_t count) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string text(count * 2, '0');
    for (std::size_t i = 0; i < count; ++i) {
        text[2 * i] = digits[bytes[i] >> 4];
        text[2 * i + 1] = digits[bytes[i] & 0x0f];
    }
    return text;
}

bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

} // namespace

DeviceIdSystem::DeviceIdSystem(Options options) : options_(std::move(options)) {}

std::string DeviceIdSystem::Identifier() {
    if (!id_) id_ = Resolve();
    return *id_;
}

std::string DeviceIdSystem::FromMachineId(std::string_view machineId) {
    hmac_sha256_ctx ctx;
    hmac_sha256_set_key(&ctx, machineId.size(), reinterpret_cast<const std::uint8_t*>(machineId.data()));
    hmac_sha256_update(&ctx, kAppLabel.size(), reinterpret_cast<const std::uint8_t*>(kAppLabel.data()));
    std::array<std::uint8_t, SHA256_DIGEST_SIZE> digest{};
    hmac_sha256_digest(&ctx, digest.size(), digest.data());
    return Hex(digest.data(), 16);
}

std::string DeviceIdSystem::Resolve() {
    if (auto fromEnv = options_.env("BLOCKRUN_DEVICE_ID")) {
        std::string trimmed = Trim(*fromEnv);
        if (!trimmed.empty()) {
            origin_ = Origin::Environment;
            return trimmed;
        }
    }
    if (auto machine = ReadTrimmed(options_.machineIdFile); machine && *machine != "uninitialized") {
        origin_ = Origin::MachineId;
        return FromMachineId(*machine);
    }
    if (!options_.dataDir) {
        origin_ = Origin::GeneratedUnsaved;
        Log::Error("no device identifier: no machine id and no data directory; saved data of this session "
                   "will not be found after it ends");
        return Generate();
    }

    const std::filesystem::path file = *options_.dataDir / kFileName;
    if (auto stored = ReadTrimmed(file)) {
        origin_ = Origin::StoredFile;
        return *stored;
    }

    // Write to a private temporary file, then link it into place: a file that appeared meanwhile
    // (another process) wins, and a half-written identifier is never seen.
    std::string id = Generate();
    std::string temp = (*options_.dataDir / "device-id.XXXXXX").string();
    const int fd = ::mkstemp(temp.data());
    std::string problem;
    if (fd < 0) {
        problem = std::strerror(errno);
    } else {
        const bool written = WriteAll(fd, id + "\n") && ::fsync(fd) == 0;
        if (!written) problem = std::strerror(errno);
        ::close(fd);
        if (written && ::link(temp.c_str(), file.c_str()) != 0) {
            if (errno == EEXIST) {
                if (auto other = ReadTrimmed(file)) {
                    ::unlink(temp.c_str());
                    origin_ = Origin::StoredFile;
                    return *other;
                }
                // An empty or unreadable file holds no identity: replace it.
                if (::rename(temp.c_str(), file.c_str()) != 0) problem = std::strerror(errno);
            } else {
                problem = std::strerror(errno);
            }
        }
        ::unlink(temp.c_str());
    }
    if (!problem.empty()) {
        origin_ = Origin::GeneratedUnsaved;
        Log::Error("cannot keep the device identifier in " + file.string() + ": " + problem +
                   "; saved data of this session will not be found after it ends");
        return id;
    }
    origin_ = Origin::StoredFile;
    return id;
}

std::string DeviceIdSystem::Generate() {
    std::array<std::uint8_t, 16> bytes{};
    std::ifstream in(options_.randomSource, std::ios::binary);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), bytes.size())) {
        std::random_device device;
        for (std::uint8_t& b : bytes)
            b = static_cast<std::uint8_t>(device());
    }
    return Hex(bytes.data(), bytes.size());
}

} // namespace engine
