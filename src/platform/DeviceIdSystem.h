#pragma once
// The device identifier on a desktop: $BLOCKRUN_DEVICE_ID when set; else one derived from
// /etc/machine-id; else a random identifier generated once and kept in the data directory.

#include "platform/DataDir.h"
#include "platform/DeviceId.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class DeviceIdSystem : public DeviceId {
public:
    /// Name of the file in the data directory that keeps a generated identifier.
    static constexpr std::string_view kFileName = "device-id";

    /// Where the identifier came from.
    enum class Origin { Unresolved, Environment, MachineId, StoredFile, GeneratedUnsaved };

    /// Sources to consult; tests point them at files of their own.
    struct Options {
        /// Directory that keeps a generated identifier; none means it is not kept.
        std::optional<std::filesystem::path> dataDir;
        /// Environment lookup.
        EnvLookup env = DataDir::SystemEnv();
        /// The host's machine identifier.
        std::filesystem::path machineIdFile = "/etc/machine-id";
        /// Random bytes for a generated identifier.
        std::filesystem::path randomSource = "/dev/urandom";
    };

    explicit DeviceIdSystem(Options options);

    /// Resolves once and then always answers the same text.
    std::string Identifier() override;
    /// Where the identifier came from (Unresolved before the first Identifier()).
    Origin origin() const { return origin_; }

    /// The app-specific identifier derived from a machine id: HMAC-SHA256 keyed with the machine id
    /// over a fixed application label, first 16 bytes in lowercase hexadecimal. The machine id
    /// itself is never used directly, since it identifies the host to anything that sees it.
    static std::string FromMachineId(std::string_view machineId);

private:
    std::string Resolve();
    std::string Generate();

    Options options_;
    std::optional<std::string> id_;
    Origin origin_ = Origin::Unresolved;
};

} // namespace engine
