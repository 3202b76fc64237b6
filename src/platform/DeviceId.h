#pragma once
// The device's identifier: a text that stays the same for this device, across launches.

#include <string>

namespace engine {

class DeviceId {
public:
    virtual ~DeviceId() = default;

    /// The identifier; the same text on every call and every launch on this device.
    virtual std::string Identifier() = 0;

    /// The source the game uses; when none was installed, a DeviceIdSystem with no data directory.
    static DeviceId& Current();
    /// Installs the source the game uses (not owned); null restores the default.
    static void SetCurrent(DeviceId* source);
    /// The source installed with SetCurrent, or null while the default is in use.
    static DeviceId* Installed();
};

} // namespace engine
