#pragma once
// A device identifier fixed in advance, for tests and tools.

#include "platform/DeviceId.h"

#include <string>
#include <utility>

namespace engine {

class DeviceIdFixed : public DeviceId {
public:
    /// Always answers `id`.
    explicit DeviceIdFixed(std::string id) : id_(std::move(id)) {}
    std::string Identifier() override { return id_; }

private:
    std::string id_;
};

} // namespace engine
