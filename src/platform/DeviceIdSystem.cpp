/*
 * Settles on one identity text per object and remembers it. Identifier() runs Resolve() once; that
 * takes the environment's text, or else derives an identity from the machine id and hands it to
 * ResolveInDirectory(), which weighs it against the kept file and the saved records. Reading a
 * file yields a state, and a switch over that state decides what is used and whether it is
 * written. New text goes to a private temporary file, synced before it gets its final name. The
 * origin, kept, problem and foreign-records answers are filled in along the way, so they mean
 * something only after Identifier() has run.
 */
#include "platform/DeviceIdSystem.h"

#include "platform/OutputFile.h"

#include "platform/Log.h"

#include <nettle/hmac.h>
#include <nettle/sha2.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {

// This is the HMAC message, so changing a single byte changes every derived identity, and records
// named with the old one would no longer match.
constexpr std::string_view kAppLabel = "blockrun device id v1";
// An identity is a short line of text; anything longer is not one, and is not read further.
constexpr std::size_t kMaxIdentity = 256;

// Text made only of blanks gives an empty string, which the callers treat as no identity.
std::string Trim(std::string_view text) {
    const char* blanks = " \t\r\n\v\f";
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    const std::size_t last = text.find_last_not_of(blanks);
    return std::string(text.substr(first, last - first + 1));
}

// The high half of each byte comes first: 0x3a becomes "3a", and 16 bytes become 32 characters.
std::string Hex(const std::uint8_t* bytes, std::size_t count) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string text(count * 2, '0');
    for (std::size_t i = 0; i < count; ++i) {
        text[2 * i] = digits[bytes[i] >> 4];
        text[2 * i + 1] = digits[bytes[i] & 0x0f];
    }
    return text;
}

std::string Errno() {
    return std::strerror(errno);
}

// What a file that should hold an identity holds.
struct IdentityFile {
    enum class State {
        Missing,  ///< no such file
        Valid,    ///< `text` is the identity
        Empty,    ///< a regular file with nothing but blanks
        Damaged,  ///< a regular file whose content is not an identity
        Unusable, ///< not a regular file, or cannot be read; `why` says which
    };
    State state = State::Missing;
    std::string text;
    // Worded to follow a file name or "it", as in "device-id is a directory, not a regular file".
    // Empty and Damaged set it too.
    std::string why;
};

std::string Kind(mode_t mode) {
    if (S_ISFIFO(mode)) return "is a FIFO, not a regular file";
    if (S_ISDIR(mode)) return "is a directory, not a regular file";
    if (S_ISLNK(mode)) return "is a symbolic link, which is not followed";
    if (S_ISSOCK(mode)) return "is a socket, not a regular file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a regular file";
    return "is not a regular file";
}

// Reads an identity without ever blocking: the type is checked before opening (a FIFO is never
// opened) and again on the open descriptor, which is opened non-blocking in case it changed.
IdentityFile ReadIdentity(const std::filesystem::path& path, bool followLinks) {
    IdentityFile result;
    struct stat info {};
    // lstat reports a link as a link, so with followLinks false it fails the regular-file check
    // below; stat looks through to the target.
    const int found = followLinks ? ::stat(path.c_str(), &info) : ::lstat(path.c_str(), &info);
    if (found != 0) {
        // Only a file that does not exist counts as Missing and lets the caller create one.
        // Another failure, such as a denied permission, becomes Unusable, and then nothing is
        // written.
        if (errno == ENOENT) return result;
        result.state = IdentityFile::State::Unusable;
        result.why = "cannot be examined: " + Errno();
        return result;
    }
    if (!S_ISREG(info.st_mode)) {
        result.state = IdentityFile::State::Unusable;
        result.why = Kind(info.st_mode);
        return result;
    }
    // O_NOFOLLOW covers a link put in place after lstat: open then fails with ELOOP, which is
    // reported below like a link seen at the first check.
    const int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | (followLinks ? 0 : O_NOFOLLOW);
    const int fd = ::open(path.c_str(), flags);
    if (fd < 0) {
        if (errno == ENOENT) return result;
        result.state = IdentityFile::State::Unusable;
        result.why = errno == ELOOP ? Kind(S_IFLNK) : "cannot be read: " + Errno();
        return result;
    }
    std::string content;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        result.state = IdentityFile::State::Unusable;
        result.why = Kind(info.st_mode);
        ::close(fd);
        return result;
    }
    std::array<char, 1024> buffer{};
    // A turn starts with at most 1024 bytes and adds at most 1024, so no more than 2048 are
    // gathered. The room beyond 256 is for blanks around the identity.
    while (content.size() <= kMaxIdentity * 4) {
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            result.state = IdentityFile::State::Unusable;
            // Taken before close(), which may change errno.
            result.why = "cannot be read: " + Errno();
            ::close(fd);
            return result;
        }
        if (n == 0) break;
        content.append(buffer.data(), static_cast<std::size_t>(n));
    }
    ::close(fd);

    std::string trimmed = Trim(content);
    if (trimmed.empty()) {
        result.state = IdentityFile::State::Empty;
        result.why = "holds no identity";
        return result;
    }
    // Control characters are refused, so a line break between two words makes the file Damaged,
    // while bytes from 0x80 up pass and UTF-8 text is accepted. Without the unsigned cast those
    // bytes would be negative where char is signed, and would fail.
    const bool printable = std::all_of(trimmed.begin(), trimmed.end(), [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return b >= 0x20 && b != 0x7f;
    });
    if (trimmed.size() > kMaxIdentity || !printable) {
        result.state = IdentityFile::State::Damaged;
        result.why = "holds something that is not an identity";
        return result;
    }
    result.state = IdentityFile::State::Valid;
    result.text = std::move(trimmed);
    return result;
}

// Makes the directory's new entries durable.
void SyncDirectory(const std::filesystem::path& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A failure here is not reported: the new entry is already in place, and only its survival of
    // a sudden power loss is less sure.
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Writes `id` to a new private file (created exclusively, mode 0600) in `dir`; returns its path,
// or nullopt with `problem` set.
std::optional<std::string> WritePrivate(const std::filesystem::path& dir, const std::string& id,
                                        std::string& problem) {
    std::string temp = (dir / "device-id.XXXXXX").string();
    // mkostemp replaces the six X characters inside temp itself, so afterwards temp holds the real
    // path that is returned.
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        problem = Errno();
        return std::nullopt;
    }
    const int writeError = OutputFile::WriteAll(fd, id + "\n");
    // Put into errno so that the one Errno() below serves a failed write and a failed fsync alike.
    if (writeError != 0) errno = writeError;
    // The content has to reach the disk before the file gets its final name; otherwise a crash
    // could leave a device-id that exists but is empty.
    const bool written = writeError == 0 && ::fsync(fd) == 0;
    if (!written) problem = Errno();
    if (::close(fd) != 0 && written) problem = Errno();
    // Any text in problem counts as a failure, so the caller must pass it in empty.
    if (!problem.empty()) {
        ::unlink(temp.c_str());
        return std::nullopt;
    }
    return temp;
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
    // Half of the 32-byte digest gives 32 characters, the same length as a generated identity.
    return Hex(digest.data(), 16);
}

void DeviceIdSystem::Tell(bool error, const std::string& line) const {
    if (options_.report) {
        options_.report(error, line);
    } else if (error) {
        Log::Error(line);
    } else {
        Log::Info(line);
    }
}

// False when no records were supplied, the store is empty or namedBy is unset; the last is tested
// because calling an empty std::function throws.
bool DeviceIdSystem::NamesRecords(std::string_view id) const {
    return options_.records && options_.records->any && options_.records->namedBy &&
           options_.records->namedBy(id);
}

std::string DeviceIdSystem::Resolve() {
    if (auto fromEnv = options_.env("BLOCKRUN_DEVICE_ID")) {
        std::string trimmed = Trim(*fromEnv);
        // A variable that is set but blank falls through to the other sources. Returning here
        // skips the directory and its records, so kept_ and foreignRecords_ stay false.
        if (!trimmed.empty()) {
            origin_ = Origin::Environment;
            return trimmed;
        }
    }
    // The machine id is a system file, possibly a link (to /run on a read-only root).
    std::optional<std::string> derived;
    // systemd uses the word "uninitialized" while a machine id has not been set up yet; deriving
    // from it would give different hosts the same identity.
    if (const IdentityFile machine = ReadIdentity(options_.machineIdFile, true);
        machine.state == IdentityFile::State::Valid && machine.text != "uninitialized") {
        derived = FromMachineId(machine.text);
    }
    if (options_.dataDir) return ResolveInDirectory(*options_.dataDir, derived);

    // A derived identity comes out the same at the next launch even though nothing is kept, so
    // only the random one below is reported as an error.
    if (derived) {
        origin_ = Origin::MachineId;
        return *derived;
    }
    origin_ = Origin::Generated;
    problem_ = "no machine id and no data directory";
    Tell(true, "no device identifier: no machine id and no data directory; saved data of this session "
               "will not be found after it ends");
    return Generate();
}

std::string DeviceIdSystem::ResolveInDirectory(const std::filesystem::path& dir,
                                               const std::optional<std::string>& derived) {
    using State = IdentityFile::State;
    const std::filesystem::path file = dir / kFileName;
    const IdentityFile found = ReadIdentity(file, false);
    const bool derivedNamesRecords = derived && NamesRecords(*derived);

    // The identity first used for the directory, or the one that names its records.
    std::string id;
    // Sets id and origin_ but writes nothing, because an Unusable file also needs an identity for
    // the session and must be left alone.
    auto firstUse = [&] {
        origin_ = derived ? Origin::MachineId : Origin::Generated;
        id = derived ? *derived : Generate();
    };

    // Moves `id` into place as the kept identity; a regular file already there is moved aside.
    auto keep = [&](bool replace) {
        if (!options_.keep) return;
        std::optional<std::string> temp = WritePrivate(dir, id, problem_);
        std::string movedTo;
        // Existing content is moved aside before the new file goes in, so an identity someone may
        // still need is not lost. An Empty file has nothing to preserve and is simply replaced.
        if (temp && replace && found.state != State::Empty) {
            std::string aside = (dir / "device-id.old-XXXXXX").string();
            const int fd = ::mkostemp(aside.data(), O_CLOEXEC);
            // mkostemp reserves a unique name by creating an empty file, and rename() then puts
            // the old content over it. If a step fails, only that placeholder is deleted.
            if (fd < 0 || ::close(fd) != 0 || ::rename(file.c_str(), aside.c_str()) != 0) {
                problem_ = Errno();
                if (fd >= 0) ::unlink(aside.c_str());
                ::unlink(temp->c_str());
                // Without temp the placing step is skipped and control reaches the error report at
                // the end.
                temp.reset();
            } else {
                movedTo = aside;
            }
        }
        if (temp) {
            // link() refuses to replace a file another process kept meanwhile; rename() replaces.
            const int placed =
                replace ? ::rename(temp->c_str(), file.c_str()) : ::link(temp->c_str(), file.c_str());
            // Two first launches may generate A and B at once. If A is linked first, the other
            // process gets EEXIST here, reads A and drops B, so both name their records alike. The
            // file it reads is complete, since it was written before being linked.
            if (placed != 0 && !replace && errno == EEXIST) {
                ::unlink(temp->c_str());
                const IdentityFile other = ReadIdentity(file, false);
                if (other.state == State::Valid) {
                    id = other.text;
                    origin_ = Origin::StoredFile;
                    kept_ = true;
                    return;
                }
                problem_ = file.string() + " appeared meanwhile and " + other.why;
            } else if (placed != 0) {
                problem_ = Errno();
                ::unlink(temp->c_str());
            } else {
                // link() leaves the same file under two names, so the temporary one goes; rename()
                // has already used it up.
                if (!replace) ::unlink(temp->c_str());
                SyncDirectory(dir);
                kept_ = true;
                if (!movedTo.empty()) {
                    Tell(false, "the earlier content of " + file.string() + " was moved to " + movedTo);
                }
                return;
            }
        }
        // Failures to write, move aside or place the file end here. The chosen id still serves
        // this session, with kept_ left false.
        Tell(true, "cannot keep the device identity in " + file.string() + ": " + problem_ +
                       "; the identity of this session is not kept, so progress saved now may not be found "
                       "after it ends");
    };

    switch (found.state) {
    case State::Unusable:
        problem_ = file.string() + " " + found.why;
        firstUse();
        Tell(true, "cannot use the device identity file " + file.string() + ": it " + found.why +
                       "; nothing is read from it or written to it. Until it is removed or replaced with a "
                       "regular file, the identity in use is for this session only, so progress saved "
                       "meanwhile may not be found later");
        break;
    case State::Valid:
        // Say the file holds A and this machine derives B. B wins if records are named with it;
        // otherwise A stays, even when no record is named with A.
        if (derivedNamesRecords && *derived != found.text) {
            id = *derived;
            origin_ = Origin::MachineId;
            Tell(false, "the records in " + dir.string() +
                            " are named with this machine's identity, not the one in " + file.string() +
                            (options_.keep ? "; using it and keeping it there" : "; the game will use it"));
            keep(true);
        } else {
            id = found.text;
            origin_ = Origin::StoredFile;
            // The file already holds this identity, so this is true even when options_.keep
            // forbids writing.
            kept_ = true;
        }
        break;
    case State::Empty:
    case State::Damaged:
        firstUse();
        if (derivedNamesRecords) {
            Tell(false, "the device identity file " + file.string() + " " + found.why + "; the records in " +
                            dir.string() + " are named with this machine's identity" +
                            (options_.keep ? ", which is kept there again"
                                           : ", which the game will keep there again"));
        }
        keep(true);
        break;
    case State::Missing:
        firstUse();
        // Without replace, a file that appeared since the read above is not overwritten.
        keep(false);
        break;
    }

    // Checked after the switch because keep() may have exchanged id for one that another process
    // stored.
    if (options_.records && options_.records->any && !NamesRecords(id)) {
        foreignRecords_ = true;
        Tell(true,
             "the saved data in " + dir.string() +
                 " holds records saved under another device identity (a directory restored from another "
                 "machine, or a replaced or emptied " +
                 file.string() +
                 "): the game cannot read them and leaves them untouched; new progress is saved beside "
                 "them. To play them, quit and put the identity they were saved under into " +
                 file.string() + ", or set BLOCKRUN_DEVICE_ID to it");
    }
    return id;
}

std::string DeviceIdSystem::Generate() {
    std::array<std::uint8_t, 16> bytes{};
    std::ifstream in(options_.randomSource, std::ios::binary);
    // read() succeeds only if all 16 bytes arrive. After a missing source or a short read, every
    // byte is filled again from std::random_device.
    if (!in.read(reinterpret_cast<char*>(bytes.data()), bytes.size())) {
        std::random_device device;
        for (std::uint8_t& b : bytes)
            b = static_cast<std::uint8_t>(device());
    }
    return Hex(bytes.data(), bytes.size());
}

} // namespace engine
