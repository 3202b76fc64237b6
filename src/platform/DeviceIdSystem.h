#pragma once
// The device identifier on a desktop. The saved records of a data directory are named with it, so
// the identity first used for a directory stays that directory's identity: it is kept beside the
// store, in the file `device-id` (mode 0600, written to a private file and moved into place, never
// through a link). Resolution, in order:
//   1. $BLOCKRUN_DEVICE_ID when set (tests and tools);
//   2. the identity kept in the data directory;
//   3. on the first use of the directory, one derived from /etc/machine-id (see FromMachineId),
//      else a random one; either is kept from then on.
// An identity derived from this machine's id that names the directory's records wins over a kept
// file that names none of them: earlier versions of the game named records with it whether or not
// the file existed, and an emptied or replaced file is repaired the same way. A `device-id` that is
// not a regular file (a FIFO, a directory, a link) is never opened or written through; the session
// then plays with an identity that is not kept, and says so.
//
// On Android the phone's own id takes the machine id's place: the first run for a data directory
// reads Settings.Secure.ANDROID_ID (per app signing key and user) through the host activity, derives
// the identity from it as FromMachineId does, and keeps it in the app's files directory like here; the
// kept file, not ANDROID_ID, names the records from then on, so a factory reset of the id or a
// restore onto another phone keeps the progress that came with the directory.

#include "platform/DataDir.h"
#include "platform/DeviceId.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class DeviceIdSystem : public DeviceId {
public:
    /// Name of the file in the data directory that keeps the directory's identity.
    static constexpr std::string_view kFileName = "device-id";

    /// Where the identifier came from.
    enum class Origin {
        Unresolved,  ///< Identifier() has not been called yet
        Environment, ///< $BLOCKRUN_DEVICE_ID
        StoredFile,  ///< the identity kept in the data directory
        MachineId,   ///< derived from the machine id (on first use, or because it names the records)
        Generated,   ///< random
    };

    /// The records of the data directory's store, so that the identity chosen is one that names
    /// them. The engine does not know how records are named; the game supplies both answers.
    struct Records {
        /// Whether the store holds any record at all.
        bool any = false;
        /// Whether some of the game's records in the store are named with the identity `id`.
        std::function<bool(std::string_view id)> namedBy;
    };

    /// A line to tell the user: what was repaired, or what is wrong and what to do.
    using Report = std::function<void(bool error, std::string_view line)>;

    /// Sources to consult; tests point them at files of their own.
    struct Options {
        /// Directory that keeps the identity; none means it is not kept.
        std::optional<std::filesystem::path> dataDir = std::nullopt;
        /// Environment lookup.
        EnvLookup env = DataDir::SystemEnv();
        /// The host's machine identifier.
        std::filesystem::path machineIdFile = "/etc/machine-id";
        /// Random bytes for a generated identifier.
        std::filesystem::path randomSource = "/dev/urandom";
        /// False for inspection: the identity file is never created, replaced or changed.
        bool keep = true;
        /// The directory's records; none means the identity is chosen without looking at them.
        std::optional<Records> records = std::nullopt;
        /// Receives the lines to tell the user; the game's log when empty.
        Report report = nullptr;
    };

    explicit DeviceIdSystem(Options options);

    /// Resolves once and then always answers the same text.
    std::string Identifier() override;
    /// Where the identifier came from (Unresolved before the first Identifier()).
    Origin origin() const { return origin_; }
    /// Whether the identity in use is the one kept in the data directory (false: this session only,
    /// or nothing may be kept, or it came from the environment).
    bool kept() const { return kept_; }
    /// Why the identity file cannot be used or kept (it is a FIFO, a directory or a link, cannot
    /// be read or written); empty when nothing is wrong with it.
    const std::string& problem() const { return problem_; }
    /// Whether the store holds records, none of the game's among them named with the identity in use.
    bool foreignRecords() const { return foreignRecords_; }

    /// The app-specific identifier derived from a machine id: HMAC-SHA256 keyed with the machine id
    /// over a fixed application label, first 16 bytes in lowercase hexadecimal. The machine id
    /// itself is never used directly, since it identifies the host to anything that sees it.
    static std::string FromMachineId(std::string_view machineId);

private:
    std::string Resolve();
    std::string ResolveInDirectory(const std::filesystem::path& dir,
                                   const std::optional<std::string>& derived);
    std::string Generate();
    bool NamesRecords(std::string_view id) const;
    void Tell(bool error, const std::string& line) const;

    Options options_;
    std::optional<std::string> id_;
    Origin origin_ = Origin::Unresolved;
    bool kept_ = false;
    std::string problem_;
    bool foreignRecords_ = false;
};

} // namespace engine
